#include "windows/CSkinFrame.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "platform/DebugTrace.h"
#include "skins/SkinObserver.h"
#include "ui/CControlUI.h"
#include "ui/CTabLayoutUI.h"

namespace kx520 {

namespace {

bool Is(const ui::CControlUI* control, const char* name) {
    return control != nullptr &&
           control->GetName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

CSkinFrame::CSkinFrame(QWidget* mainWindow, ui::CControlUI* anchor, AskImage askImage, SkinIniFile ini)
    : ui::WindowImplBase(mainWindow),
      m_mainWindow(mainWindow),
      m_anchor(anchor),
      m_askImage(std::move(askImage)),
      m_ini(std::move(ini)) {
    setObjectName(QStringLiteral("skinframe"));
    SetPopup(true);
}

CSkinFrame* CSkinFrame::Open(QWidget* mainWindow, ui::CControlUI* anchor, int dpi, AskImage askImage,
                             SkinIniFile ini) {
    auto* frame = new CSkinFrame(mainWindow, anchor, std::move(askImage), std::move(ini));
    QString error;
    if (!frame->Create(&error)) {
        DebugTrace("skin frame layout: " + error.toStdString());
        delete frame;
        return nullptr;
    }
    frame->SetDPI(dpi);
    frame->PlaceSkinFrame();
    frame->show();
    frame->raise();
    frame->activateWindow();
    return frame;
}

QPoint CSkinFrame::Place(QPoint anchorBottomRight, QSize size, const QRect& available) {
    const QPoint corner(anchorBottomRight.x() - size.width(), anchorBottomRight.y());
    return available.isEmpty() ? corner : KeptInside(corner, size, available);
}

void CSkinFrame::PlaceSkinFrame() {
    if (m_anchor == nullptr) {
        return;
    }
    const QRect anchor = m_anchor->rect();
    const QPoint bottomRight = m_anchor->mapToGlobal(QPoint(anchor.right() + 1, anchor.bottom() + 1));
    const QScreen* screen = QGuiApplication::screenAt(bottomRight);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    move(Place(bottomRight, size(), screen != nullptr ? screen->availableGeometry() : QRect()));
}

void CSkinFrame::Notify(const ui::Notification& notification) {
    if (notification.type != QLatin1String(ui::notify::kClick) || notification.sender == nullptr) {
        return;
    }
    const ui::CControlUI* sender = notification.sender;
    if (Is(sender, "skin_image_btn")) {
        ChooseImage(sender->GetUserData(), 1, m_ini);
    } else if (Is(sender, "skin_color_btn")) {
        const QColor colour = sender->GetBkColor();
        ChooseColour(colour.isValid() ? colour.rgba() : 0u);
    } else if (Is(sender, "skin_color")) {
        SelectPage(1);
    } else if (Is(sender, "skin_image")) {
        SelectPage(0);
    } else if (Is(sender, "skin_reset")) {
        ChooseImage(QString::fromLatin1(kResetImage), 0, m_ini);
    } else if (Is(sender, "skin_Custom")) {
        AskCustomImage();
    }
}

void CSkinFrame::ChooseImage(const QString& image, int flags, const SkinIniFile& ini) {
    SkinObserver().Publish(SkinChangedParam{false, 0, image.toStdString()});
    ini.Write(flags, image);
}

void CSkinFrame::ChooseColour(QRgb colour) {
    SkinObserver().Publish(SkinChangedParam{true, colour, {}});
}

void CSkinFrame::ShowCustomImage(const QString& path) {
    SkinObserver().Publish(SkinChangedParam{false, 0, path.toStdString()});
}

void CSkinFrame::SelectPage(int page) {
    if (auto* tab = dynamic_cast<ui::CTabLayoutUI*>(FindControl(QStringLiteral("skin_tab")))) {
        tab->SelectItem(page);
    }
}

void CSkinFrame::AskCustomImage() {
    // The dialog takes the focus, and the frame closes as it would then;
    // the question is asked once it has, from the main window's side.
    AskImage ask = m_askImage;
    QWidget* context = m_mainWindow != nullptr ? m_mainWindow.data() : nullptr;
    Close(kIdCancel);
    if (!ask || context == nullptr) {
        return;
    }
    QTimer::singleShot(0, context, [ask] {
        const QString path = ask();
        if (!path.isEmpty()) {
            ShowCustomImage(path);
        }
    });
}

void CSkinFrame::hideEvent(QHideEvent* event) {
    ui::WindowImplBase::hideEvent(event);
    deleteLater();
}

void CSkinFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close(kIdCancel);
        return;
    }
    ui::WindowImplBase::keyPressEvent(event);
}

}  // namespace kx520
