#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "ui/Notification.h"

namespace kx520::ui {

// A table of notification handlers by type, with named virtual windows:
// a control that names a virtual window (its "virtualwnd", or a
// container's above it) has its notifications taken by that window's
// pump first.
class CNotifyPump {
public:
    using Handler = std::function<void(const Notification&)>;

    virtual ~CNotifyPump() = default;

    // False when the name is empty, taken, or `pump` is null.
    bool AddVirtualWnd(const QString& name, CNotifyPump* pump);
    bool RemoveVirtualWnd(const QString& name);
    // The sender's virtual window takes it when it has a handler for its
    // type, else this pump's own table; true when a handler ran.
    bool NotifyPump(const Notification& notification);

protected:
    // A handler for one notification type (names compared ignoring case).
    void On(const QString& type, Handler handler);

private:
    bool LoopDispatch(const Notification& notification);

    QHash<QString, CNotifyPump*> m_virtualWnds;
    QHash<QString, Handler> m_handlers;
};

}  // namespace kx520::ui
