// The picture buttons: the hand image over the button, the pan of a larger
// picture and the kept record image.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "customcontrols/CHandImgSelectButtonUI.h"
#include "customcontrols/CRedioMacroButtonUI.h"
#include "customcontrols/CWndUI.h"
#include "customcontrols/PanWindow.h"
#include "support/TempDir.h"
#include "ui/CResourceManager.h"

namespace kx520 {
namespace {

TEST(PanWindow, DragsMoveTheWindowOverThePictureAndStopAtItsEdgesKeepingItsSize) {
    struct Case {
        QPoint from;
        QPoint to;
        QRect start;
        QRect end;
    };
    const QSize picture(300, 200);
    for (const Case& c : {
             Case{{50, 50}, {20, 50}, {0, 0, 100, 80}, {30, 0, 100, 80}},     // left: the window goes right
             Case{{50, 50}, {50, 10}, {0, 0, 100, 80}, {0, 40, 100, 80}},     // up: down
             Case{{20, 50}, {50, 50}, {30, 0, 100, 80}, {0, 0, 100, 80}},     // right: back to the edge
             Case{{20, 50}, {90, 50}, {30, 0, 100, 80}, {0, 0, 100, 80}},     // past the edge: stops at 0
             Case{{50, 90}, {50, 10}, {0, 100, 100, 80}, {0, 120, 100, 80}},  // stops at the far edge
             Case{{50, 50}, {0, 50}, {200, 0, 100, 80}, {200, 0, 100, 80}},   // already at the far edge
             Case{{20, 20}, {20, 20}, {10, 10, 100, 80}, {10, 10, 100, 80}},  // no move
         }) {
        PanWindow pan(picture, c.start);
        pan.Move(c.from, c.to);
        EXPECT_EQ(pan.Window(), c.end) << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
}

// A picture of the test's own outside the skin: left half red, right half blue.
QString WritePicture(const test::TempDir& temp, QColor left, QColor right, int width = 200, int height = 100) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            picture.setPixelColor(x, y, x < width / 2 ? left : right);
        }
    }
    const QString path = QString::fromStdString(temp.Path()) + QStringLiteral("/hand.png");
    picture.save(path);
    return path;
}

QImage Render(ui::CControlUI& control) {
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(HandImgSelectButton, APictureLargerThanTheButtonIsPannedByADragAndAnUnreadableOneChangesNothing) {
    test::TempDir temp;
    const QString path = WritePicture(temp, Qt::red, Qt::blue);
    CHandImgSelectButtonUI button;
    button.resize(100, 100);
    ASSERT_TRUE(button.SetAttribute(QStringLiteral("HandImage"), path));
    EXPECT_EQ(button.Window(), QRect(0, 0, 100, 100));
    EXPECT_EQ(button.ShownImage(), QStringLiteral("file='%1' source='0,0,100,100'").arg(path));
    EXPECT_EQ(Render(button).pixelColor(50, 50), QColor(Qt::red));
    // Dragged 80 to the left: the blue half comes into view.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(90, 50));
    QTest::mouseMove(&button, QPoint(10, 50));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_EQ(button.Window(), QRect(80, 0, 100, 100));
    EXPECT_EQ(Render(button).pixelColor(60, 50), QColor(Qt::blue));
    // Without a drag the pointer moves nothing.
    QTest::mouseMove(&button, QPoint(90, 50));
    EXPECT_EQ(button.Window(), QRect(80, 0, 100, 100));
    EXPECT_FALSE(button.SetAttribute(QStringLiteral("handimage"), QStringLiteral("/no/such/picture.png")));
    EXPECT_EQ(button.Window(), QRect(80, 0, 100, 100));
    EXPECT_EQ(button.HandImage(), path);
}

TEST(HandImgSelectButton, CursorNamesBecomeCursorShapesAndOthersAreIgnored) {
    struct Case {
        const char* name;
        Qt::CursorShape shape;
    };
    CHandImgSelectButtonUI button;
    for (const Case& c : {Case{"hand", Qt::PointingHandCursor}, Case{"SIZEWE", Qt::SizeHorCursor},
                          Case{"unknown", Qt::SizeHorCursor}, Case{"no", Qt::ForbiddenCursor},
                          Case{"ibeam", Qt::IBeamCursor}}) {
        button.SetAttribute(QStringLiteral("cursor"), QLatin1String(c.name));
        EXPECT_EQ(button.cursor().shape(), c.shape) << c.name;
    }
}

TEST(HandImgButton, APictureOutsideTheSkinIsShownAgainWhenItsFileIsReplaced) {
    test::TempDir temp;
    const QString path = WritePicture(temp, Qt::red, Qt::red, 40, 40);
    CHandImgButtonUI button;
    button.resize(40, 40);
    button.SetAttribute(QStringLiteral("handimage"), path);
    EXPECT_EQ(Render(button).pixelColor(20, 20), QColor(Qt::red));
    WritePicture(temp, Qt::green, Qt::green, 40, 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Render(button).pixelColor(20, 20) == QColor(Qt::green); }, 3000));
}

TEST(RedioMacroButton, KeepsItsRecordImageWhateverTheCaseOfItsName) {
    CRedioMacroButtonUI button;
    EXPECT_TRUE(button.SetAttribute(QStringLiteral("RedioImage"), QStringLiteral("image/record.png")));
    EXPECT_EQ(button.RedioImage(), QStringLiteral("image/record.png"));
    EXPECT_EQ(button.GetClass(), QStringLiteral("RedioMacroButton"));
}

TEST(Wnd, AHostedWidgetFollowsTheControlsPlaceAndVisibility) {
    QWidget window;
    window.resize(300, 200);
    auto* host = new CWndUI(&window);
    host->setGeometry(20, 30, 120, 80);
    auto* hosted = new QWidget;
    host->Attach(hosted);
    window.show();
    EXPECT_EQ(hosted->parentWidget(), host);
    EXPECT_EQ(hosted->geometry(), QRect(0, 0, 120, 80));
    EXPECT_TRUE(hosted->isVisible());
    host->resize(150, 60);
    EXPECT_EQ(hosted->size(), QSize(150, 60));
    host->hide();
    EXPECT_FALSE(hosted->isVisible());
    host->show();
    EXPECT_TRUE(hosted->isVisible());
    host->Attach(nullptr);  // let go: no longer its child
    EXPECT_EQ(hosted->parentWidget(), nullptr);
    delete hosted;
    EXPECT_FALSE(host->AttachNative(0));  // no X11 server here to embed from
}

}  // namespace
}  // namespace kx520
