#include "customcontrols/CWndUI.h"

#include <QGuiApplication>
#include <QWindow>

namespace kx520 {

void CWndUI::Attach(QWidget* widget) {
    if (m_hosted != nullptr && m_hosted != widget) {
        m_hosted->hide();
        m_hosted->setParent(nullptr);
    }
    m_hosted = widget;
    if (widget != nullptr) {
        widget->setParent(this);
        Place();
    }
}

bool CWndUI::AttachNative(WId id) {
    // Only an X11 server lets one program's window live inside another's.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    QWindow* foreign = QWindow::fromWinId(id);
    if (foreign == nullptr) {
        return false;
    }
    Attach(QWidget::createWindowContainer(foreign, this));
    return true;
}

void CWndUI::Place() {
    if (m_hosted == nullptr) {
        return;
    }
    m_hosted->setGeometry(rect());
    m_hosted->setVisible(isVisible());
}

void CWndUI::resizeEvent(QResizeEvent* event) {
    CControlUI::resizeEvent(event);
    Place();
}

void CWndUI::showEvent(QShowEvent* event) {
    CControlUI::showEvent(event);
    Place();
}

void CWndUI::hideEvent(QHideEvent* event) {
    CControlUI::hideEvent(event);
    if (m_hosted != nullptr) {
        m_hosted->hide();
    }
}

}  // namespace kx520
