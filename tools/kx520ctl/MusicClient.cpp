// kx520ctl music show: the application's link with its audio-capture program.
#include <QJsonArray>
#include <QJsonObject>
#include <iostream>

#include "kx520ctl/AppClient.h"

namespace kx520::ctl {

namespace {

constexpr int kUsage = 2;

void PrintMusic(const QJsonObject& music) {
    const bool running = music[QStringLiteral("running")].toBool();
    std::cout << "capture program: " << music[QStringLiteral("program")].toString().toStdString()
              << (running ? (music[QStringLiteral("connected")].toBool() ? " (running, connected)"
                                                                         : " (running)")
                          : " (not running)")
              << ", launched " << music[QStringLiteral("launches")].toInteger() << " times\n";
    const QJsonObject capture = music[QStringLiteral("capture")].toObject();
    if (!capture.isEmpty()) {
        const std::string server = capture[QStringLiteral("server")].toString().toStdString();
        const std::string source = capture[QStringLiteral("source")].toString().toStdString();
        std::cout << "sound server: "
                  << (capture[QStringLiteral("connected")].toBool() ? server : "none") << "\n"
                  << "recording: " << (source.empty() ? "nothing" : source)
                  << (capture[QStringLiteral("quiet")].toBool() ? " (silent: no frames)" : "")
                  << "\n"
                  << "frames sent: " << capture[QStringLiteral("framesSent")].toInteger() << ", "
                  << capture[QStringLiteral("framesLastSecond")].toInteger()
                  << " in the last second\n";
    }
    std::cout << "frames received: " << music[QStringLiteral("framesReceived")].toInteger() << ", "
              << music[QStringLiteral("framesLastSecond")].toInteger() << " in the last second\n"
              << "bands:";
    const QJsonValue bands = music[QStringLiteral("bands")];
    if (!bands.isArray()) {
        std::cout << " none yet";
    }
    for (const QJsonValue& band : bands.toArray()) {
        std::cout << " " << band.toInt();
    }
    std::cout << "\n";
}

}  // namespace

int AppClient::Music(const std::vector<std::string>& args, bool json) {
    if (args != std::vector<std::string>{"show"}) {
        std::cerr << "kx520ctl: music takes show [--json]\n";
        return kUsage;
    }
    return CallAndPrint("Music", args, json, PrintMusic);
}

}  // namespace kx520::ctl
