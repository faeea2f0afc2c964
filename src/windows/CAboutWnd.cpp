#include "windows/CAboutWnd.h"

#include <QEvent>
#include <QKeyEvent>

#include "ui/CControlUI.h"
#include "ui/CResourceManager.h"

namespace kx520 {

CAboutWnd::CAboutWnd(QWidget* owner) : ui::WindowImplBase(owner) {
    setWindowFlag(Qt::Tool);
    setObjectName(QStringLiteral("aboutwnd"));
}

void CAboutWnd::InitWindow() {
    m_close = FindControl(QStringLiteral("closebtn"));
    m_max = FindControl(QStringLiteral("maxbtn"));
    m_restore = FindControl(QStringLiteral("restorebtn"));
    m_min = FindControl(QStringLiteral("minbtn"));
    m_menu = FindControl(QStringLiteral("menubtn"));
}

void CAboutWnd::SetAboutVersion(const QString& version) {
    const QString caption = ui::CResourceManager::Instance().GetText(QStringLiteral("software_rev_text"));
    if (ui::CControlUI* label = FindControl(QStringLiteral("software_ver_label"))) {
        label->SetPlainText(true);
        label->SetText(caption + version);
    }
}

void CAboutWnd::Notify(const ui::Notification& notification) {
    if (notification.type != QLatin1String(ui::notify::kClick) || notification.sender == nullptr) {
        return;
    }
    if (notification.sender == m_close) {
        Close(0);
    } else if (notification.sender == m_min) {
        showMinimized();
    } else if (notification.sender == m_max) {
        showMaximized();
    } else if (notification.sender == m_restore) {
        showNormal();
    }
}

void CAboutWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Close(0);  // the toolkit's default answer to both keys: nothing to confirm here
        return;
    }
    ui::WindowImplBase::keyPressEvent(event);
}

void CAboutWnd::changeEvent(QEvent* event) {
    ui::WindowImplBase::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        ShowSizeButtons();
    }
}

void CAboutWnd::ShowSizeButtons() {
    const bool maximised = isMaximized();
    if (m_max != nullptr && m_restore != nullptr && (m_max->IsVisible() || m_restore->IsVisible())) {
        m_max->SetVisible(!maximised);
        m_restore->SetVisible(maximised);
    }
}

}  // namespace kx520
