#include "desktop/WorkToolClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace kx520 {

namespace {

// The answer is a courtesy: a tool that does not take it within this long
// changes nothing.
constexpr int kAnswerMs = 1000;

}  // namespace

bool WorkToolClient::Send(unsigned kind, const QByteArray& block) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.interface()->isServiceRegistered(QLatin1String(kService)).value()) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("CopyData"));
    call << static_cast<uint>(kind) << block;
    call.setAutoStartService(false);
    bus.asyncCall(call, kAnswerMs);
    return true;
}

}  // namespace kx520
