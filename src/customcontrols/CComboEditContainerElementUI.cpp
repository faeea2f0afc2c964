#include "customcontrols/CComboEditContainerElementUI.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/CEditUI.h"
#include "ui/CPaintManagerUI.h"
#include "ui/Notification.h"

namespace kx520 {

CComboEditContainerElementUI::CComboEditContainerElementUI(QWidget* parent) : CListElementUI(parent) {
    setFocusPolicy(Qt::ClickFocus);  // Enter reaches the row it was clicked on
    if (!CListElementUI::SetAttribute(QStringLiteral("layout"), QLatin1String(kLayout))) {
        return;  // a skin without the row's layout: an empty row
    }
    m_text1 = ui::CPaintManagerUI::FindSubControlByName(this, QStringLiteral("text1"));
    m_text2 = ui::CPaintManagerUI::FindSubControlByName(this, QStringLiteral("text2"));
    m_delay = dynamic_cast<ui::CEditUI*>(ui::CPaintManagerUI::FindSubControlByName(this, QStringLiteral("delay_edit")));
}

bool CComboEditContainerElementUI::SetAttribute(const QString& name, const QString& value) {
    for (const char* image : {"normalimage", "hotimage", "selectedimage"}) {
        if (name == QLatin1String(image)) {
            return true;  // a row of its own look
        }
    }
    return CListElementUI::SetAttribute(name, value);
}

void CComboEditContainerElementUI::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        SendNotify(QString::fromLatin1(ui::notify::kItemActivate));
        SendNotify(QStringLiteral("return"));
        update();
        event->accept();
        return;
    }
    CListElementUI::keyPressEvent(event);
}

void CComboEditContainerElementUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        CListElementUI::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    setFocus(Qt::MouseFocusReason);
    SelectByPress(event->modifiers());
    event->accept();
}

void CComboEditContainerElementUI::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed && isEnabled()) {
        m_pressed = false;
        SendNotify(QString::fromLatin1(ui::notify::kItemClick));
        event->accept();
        return;
    }
    CListElementUI::mouseReleaseEvent(event);
}

}  // namespace kx520
