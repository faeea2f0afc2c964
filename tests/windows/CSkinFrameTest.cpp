// The skin picker: where it hangs, what each of its buttons publishes and
// keeps in main.ini, the custom picture, and closing by a click elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <vector>

#include "skins/ReceiverImpl.h"
#include "skins/SkinObserver.h"
#include "support/TempDir.h"
#include "ui/CControlUI.h"
#include "ui/CTabLayoutUI.h"
#include "ui/UiTestSupport.h"
#include "windows/CSkinFrame.h"
#include "windows/SkinIniFile.h"

namespace kx520 {
namespace {

class Published : public ReceiverImpl<int, SkinChangedParam> {
public:
    Published() { SkinObserver().Subscribe(this); }
    int OnPublish(SkinChangedParam param) override {
        seen.push_back(param);
        return 1;
    }
    std::vector<SkinChangedParam> seen;
};

// A main window with the title bar's button at its top right.
class Owner {
public:
    Owner() : window(test::WriteLayout(QString::fromStdString(temp.Path()), QStringLiteral("owner.xml"),
                                       QStringLiteral(R"(<Window size="600,400">
  <VerticalLayout name="root" bkcolor="#FF12141A">
    <HorizontalLayout height="40"><Control/><Button name="skinbtn" width="30" height="30"/></HorizontalLayout>
  </VerticalLayout>
</Window>)"))) {
        EXPECT_TRUE(window.Create());
        window.move(100, 100);
        window.show();
    }
    test::TempDir temp;
    test::RecordingWindow window;
};

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

ui::CControlUI* WithData(CSkinFrame& frame, const QString& name, const QString& data) {
    for (ui::CControlUI* control : frame.findChildren<ui::CControlUI*>()) {
        if (control->GetName() == name && control->GetUserData() == data) {
            return control;
        }
    }
    return nullptr;
}

TEST(SkinFrame, ItHangsBelowTheButtonWithRightEdgesTogetherAndStaysOnScreen) {
    struct Case {
        QPoint anchor;
        QPoint corner;
    };
    const QSize size(340, 232);
    const QRect screen(0, 0, 1920, 1040);
    for (const Case& c : {Case{{900, 148}, {560, 148}},  // room enough: right edges meet
                          Case{{120, 148}, {0, 148}},    // the left edge of the screen
                          Case{{900, 1000}, {560, 808}},  // above the panel at the bottom
                          Case{{2000, 48}, {1580, 48}}}) {
        EXPECT_EQ(CSkinFrame::Place(c.anchor, size, screen), c.corner) << c.anchor.x() << "," << c.anchor.y();
    }
    Owner owner;
    ui::CControlUI* button = owner.window.FindControl(QStringLiteral("skinbtn"));
    QPointer<CSkinFrame> frame = CSkinFrame::Open(&owner.window, button, 96, {}, SkinIniFile(QStringLiteral("/nonexistent/main.ini")));
    ASSERT_FALSE(frame.isNull());
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    EXPECT_EQ(frame->frameGeometry().right() + 1, bottomRight.x());
    EXPECT_EQ(frame->frameGeometry().top(), bottomRight.y());
    frame->close();
}

TEST(SkinFrame, ColoursArePublishedPicturesAndTheResetAreAlsoKept) {
    Owner owner;
    const QString ini = QString::fromStdString(owner.temp.Path()) + QStringLiteral("/main.ini");
    Published published;
    QPointer<CSkinFrame> frame = CSkinFrame::Open(&owner.window, owner.window.FindControl(QStringLiteral("skinbtn")),
                                                  96, {}, SkinIniFile(ini));
    ASSERT_FALSE(frame.isNull());
    struct Case {
        const char* name;
        const char* data;
        bool colour;
        QRgb rgb;
        const char* image;
        const char* file;  // main.ini afterwards
    };
    const Case cases[] = {
        {"skin_color_btn", "colour_navy", true, 0xFF14233A, "", ""},
        {"skin_image_btn", "common/skin/aurora.png", false, 0, "common/skin/aurora.png",
         "[SKINIMAGE]\nFLAGS=1\nIMAGE=common/skin/aurora.png\n"},
        {"skin_color_btn", "colour_wine", true, 0xFF33161A, "", "[SKINIMAGE]\nFLAGS=1\nIMAGE=common/skin/aurora.png\n"},
        {"skin_reset", "", false, 0, "common/background.png", "[SKINIMAGE]\nFLAGS=0\nIMAGE=common/background.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        published.seen.clear();
        ui::CControlUI* button = *c.data != '\0' ? WithData(*frame, QString::fromLatin1(c.name), QString::fromLatin1(c.data))
                                                  : frame->FindControl(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        test::Click(button);
        ASSERT_EQ(published.seen.size(), 1u);
        EXPECT_EQ(published.seen[0].useColour, c.colour);
        EXPECT_EQ(published.seen[0].backgroundColour, c.rgb);
        EXPECT_EQ(published.seen[0].backgroundImage, c.image);
        EXPECT_EQ(Read(ini), QString::fromLatin1(c.file));
    }
    EXPECT_TRUE(frame->isVisible());  // choosing leaves it open for another try
    // The page buttons switch the tab and publish nothing.
    auto* tab = dynamic_cast<ui::CTabLayoutUI*>(frame->FindControl(QStringLiteral("skin_tab")));
    ASSERT_NE(tab, nullptr);
    published.seen.clear();
    test::Click(frame->FindControl(QStringLiteral("skin_color")));
    EXPECT_EQ(tab->GetCurSel(), 1);
    test::Click(frame->FindControl(QStringLiteral("skin_image")));
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(published.seen.empty());
    frame->close();
}

TEST(SkinFrame, ACustomPictureIsShownOnceAndNeverKeptAndACancelChangesNothing) {
    Owner owner;
    const QString ini = QString::fromStdString(owner.temp.Path()) + QStringLiteral("/main.ini");
    Published published;
    for (const QString answer : {QStringLiteral("/home/someone/Pictures/wall.png"), QString()}) {
        published.seen.clear();
        int asked = 0;
        QPointer<CSkinFrame> frame = CSkinFrame::Open(
            &owner.window, owner.window.FindControl(QStringLiteral("skinbtn")), 96,
            [&asked, answer] { ++asked; return answer; }, SkinIniFile(ini));
        ASSERT_FALSE(frame.isNull());
        test::Click(frame->FindControl(QStringLiteral("skin_Custom")));
        EXPECT_FALSE(frame->isVisible());  // the dialog takes the focus from it
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull());
        EXPECT_EQ(asked, 1);
        if (answer.isEmpty()) {
            EXPECT_TRUE(published.seen.empty());
        } else {
            ASSERT_EQ(published.seen.size(), 1u);
            EXPECT_FALSE(published.seen[0].useColour);
            EXPECT_EQ(published.seen[0].backgroundImage, answer.toStdString());
        }
        EXPECT_FALSE(QFile::exists(ini));
    }
}

TEST(SkinFrame, AClickElsewhereClosesItAndItGoes) {
    Owner owner;
    QPointer<CSkinFrame> frame = CSkinFrame::Open(&owner.window, owner.window.FindControl(QStringLiteral("skinbtn")),
                                                  96, {}, SkinIniFile(QStringLiteral("/nonexistent/main.ini")));
    ASSERT_FALSE(frame.isNull());
    ASSERT_TRUE(frame->isVisible());
    QTest::mouseClick(&owner.window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 200));
    EXPECT_FALSE(frame->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

TEST(SkinIni, OnlyAChosenPictureIsReadBack) {
    test::TempDir temp;
    struct Case {
        const char* text;  // nullptr: no file
        const char* image;
    };
    for (const Case& c : {Case{nullptr, ""}, Case{"[SKINIMAGE]\nFLAGS=1\nIMAGE=common/skin/ember.png\n", "common/skin/ember.png"},
                          Case{"[SKINIMAGE]\nFLAGS=0\nIMAGE=common/background.png\n", ""},
                          Case{"[SKINIMAGE]\nFLAGS=7\nIMAGE=x.png\n", ""}, Case{"\x01\x02garbage", ""},
                          Case{"[OTHER]\nFLAGS=1\nIMAGE=x.png\n", ""}}) {
        // A file of its own each: files of one size written within a second
        // look unchanged to the settings cache.
        static int number = 0;
        const QString path = QString::fromStdString(temp.Path()) + QStringLiteral("/main%1.ini").arg(++number);
        if (c.text != nullptr) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        EXPECT_EQ(SkinIniFile(path).ChosenImage(), QString::fromLatin1(c.image)) << (c.text ? c.text : "none");
    }
    EXPECT_FALSE(SkinIniFile(QStringLiteral("/proc/none/main.ini")).Write(1, QStringLiteral("x.png")));
}

}  // namespace
}  // namespace kx520
