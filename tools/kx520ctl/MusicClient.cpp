// kx520ctl music show: the application's link with its audio-capture program;
// kx520ctl audio-style: the music light's four styles.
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

void PrintStyles(const QJsonObject& answer) {
    const int selected = answer[QStringLiteral("selected")].toInt();
    for (const QJsonValue& entry : answer[QStringLiteral("styles")].toArray()) {
        const QJsonObject style = entry.toObject();
        const int number = style[QStringLiteral("number")].toInt();
        const QJsonArray values = style[QStringLiteral("values")].toArray();
        std::cout << (number == selected ? "* " : "  ") << number << "  sensitivity " << values[0].toInt()
                  << ", smoothing " << values[1].toInt() << ", gate " << values[2].toInt() << "  "
                  << style[QStringLiteral("name")].toString().toStdString() << "\n";
    }
}

}  // namespace

int AppClient::AudioStyle(const std::vector<std::string>& args, bool json) {
    const bool show = args == std::vector<std::string>{"show"};
    const bool select = args.size() == 2 && args[0] == "select";
    const bool set = args.size() >= 2 && args[0] == "set";
    if (!show && !select && !set) {
        std::cerr << "kx520ctl: audio-style takes show, select N or set N [--r V] [--g V] [--b V] [--name TEXT]\n";
        return kUsage;
    }
    std::vector<std::string> words{"style"};
    words.insert(words.end(), args.begin(), args.end());
    return CallAndPrint("Music", words, json, PrintStyles);
}

int AppClient::Music(const std::vector<std::string>& args, bool json) {
    if (args != std::vector<std::string>{"show"}) {
        std::cerr << "kx520ctl: music takes show [--json]\n";
        return kUsage;
    }
    return CallAndPrint("Music", args, json, PrintMusic);
}

}  // namespace kx520::ctl
