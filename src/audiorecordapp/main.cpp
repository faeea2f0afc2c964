// kx520-audiorecord: the application's audio-capture program. It listens to
// what the user hears and sends the application spectrum frames for the
// keyboard's music light. One runs per session; it ends with the application.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <cstdio>

#include <dbus/dbus.h>

#include "audiolink/AudioRecordProtocol.h"
#include "audiorecordapp/AudioRecordService.h"
#include "platform/CommandLine.h"
#include "platform/DebugTrace.h"
#include "platform/ProgramText.h"

namespace {

using namespace kx520;

constexpr const char* kApplication = "org.kx520.Application";
// Started by the application, it finds the application's name at once; a
// start by hand gets this long to see one appear.
constexpr int kApplicationWaitMs = 3000;
// Nothing sent to it needs more than a style block.
constexpr long kMaxMessageBytes = 64 * 1024;

constexpr const char* kUsage =
    "usage: kx520-audiorecord\n"
    "  The audio-capture program of kx520, started by it: it records the default\n"
    "  output's monitor and sends the application spectrum frames over the session\n"
    "  bus (org.kx520.AudioRecord). It ends when the application does.\n"
    "  -h, --help    this text\n"
    "  --version     the version\n";

}  // namespace

int main(int argc, char** argv) {
    CommandLine commandLine;
    commandLine.AddOption("help", CommandLine::Kind::Flag);
    commandLine.AddOption("version", CommandLine::Kind::Flag);
    if (!commandLine.Parse(argc, argv) || !commandLine.Positionals().empty()) {
        std::fputs(
            UsageErrorText("kx520-audiorecord", commandLine.Error().empty() ? "unexpected argument"
                                                                            : commandLine.Error())
                .c_str(),
            stderr);
        return 2;
    }
    if (commandLine.Has("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (commandLine.Has("version")) {
        std::fputs(VersionText("kx520-audiorecord").c_str(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kx520-audiorecord"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("kx520-audiorecord: no session bus\n", stderr);
        return 1;
    }
    if (auto* raw = static_cast<DBusConnection*>(bus.internalPointer())) {
        dbus_connection_set_max_message_size(raw, kMaxMessageBytes);
    }
    AudioRecordService service(AudioRecordService::ToApplication(bus));
    if (!bus.registerService(QLatin1String(audiolink::kService))) {
        DebugTrace("kx520-audiorecord: another one runs");
        return 0;
    }
    bus.registerObject(QLatin1String(audiolink::kPath), &service,
                       QDBusConnection::ExportScriptableSlots);
    QObject::connect(&service, &AudioRecordService::exitRequested, &app, &QCoreApplication::quit);

    // Never outlives the application.
    QDBusServiceWatcher watcher(QLatin1String(kApplication), bus,
                                QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &app, [] {
        DebugTrace("kx520-audiorecord: the application left");
        QCoreApplication::quit();
    });
    // A bus that goes away (the session ends) takes the application with it.
    QTimer busCheck;
    QObject::connect(&busCheck, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected()) {
            QCoreApplication::quit();
        }
    });
    busCheck.start(1000);
    QTimer::singleShot(kApplicationWaitMs, &app, [&bus] {
        if (!bus.interface()->isServiceRegistered(QLatin1String(kApplication)).value()) {
            DebugTrace("kx520-audiorecord: no application on the bus");
            QCoreApplication::quit();
        }
    });
    const int code = QCoreApplication::exec();
    bus.unregisterObject(QLatin1String(audiolink::kPath));
    bus.unregisterService(QLatin1String(audiolink::kService));
    return code;
}
