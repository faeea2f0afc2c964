#include "ui/CNotifyPump.h"

#include "ui/CControlUI.h"

namespace kx520::ui {

bool CNotifyPump::AddVirtualWnd(const QString& name, CNotifyPump* pump) {
    const QString key = name.toLower();
    if (key.isEmpty() || pump == nullptr || m_virtualWnds.contains(key)) {
        return false;
    }
    m_virtualWnds.insert(key, pump);
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(const QString& name) {
    return m_virtualWnds.remove(name.toLower()) > 0;
}

bool CNotifyPump::NotifyPump(const Notification& notification) {
    if (notification.sender != nullptr) {
        const QString virtualWnd = notification.sender->GetVirtualWnd().toLower();
        CNotifyPump* pump = virtualWnd.isEmpty() ? nullptr : m_virtualWnds.value(virtualWnd);
        if (pump != nullptr && pump->LoopDispatch(notification)) {
            return true;
        }
    }
    return LoopDispatch(notification);
}

void CNotifyPump::On(const QString& type, Handler handler) {
    m_handlers.insert(type.toLower(), std::move(handler));
}

bool CNotifyPump::LoopDispatch(const Notification& notification) {
    const auto it = m_handlers.constFind(notification.type.toLower());
    if (it == m_handlers.constEnd()) {
        return false;
    }
    it.value()(notification);
    return true;
}

}  // namespace kx520::ui
