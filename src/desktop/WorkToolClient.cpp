#include "desktop/WorkToolClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "platform/DebugTrace.h"

namespace kx520 {

namespace {

// The answer is a courtesy: a tool that does not take it within this long
// changes nothing.
constexpr int kAnswerMs = 1000;

}  // namespace

bool WorkToolClient::Send(unsigned kind, const QByteArray& block) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("CopyData"));
    call << static_cast<uint>(kind) << block;
    call.setAutoStartService(false);
    // The window never waits on another program: the outcome is only traced.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerMs), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher] {
        if (watcher->isError()) {
            DebugTrace("no work tool took the answer: " + watcher->error().message().toStdString());
        }
        watcher->deleteLater();
    });
    return true;
}

}  // namespace kx520
