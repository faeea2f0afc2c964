// kx520ctl openrgb on [PORT] | off | status: the application's OpenRGB SDK server.
#include <QJsonArray>
#include <QJsonObject>
#include <iostream>

#include "kx520ctl/AppClient.h"

namespace kx520::ctl {

namespace {

constexpr int kUsage = 2;

void PrintServer(const QJsonObject& server) {
    std::cout << "OpenRGB SDK server: "
              << (server[QStringLiteral("listening")].toBool()
                      ? "on, 127.0.0.1:" + std::to_string(server[QStringLiteral("port")].toInt())
                      : std::string("off"))
              << "\n";
    for (const QJsonValue& value : server[QStringLiteral("clients")].toArray()) {
        const QJsonObject client = value.toObject();
        const std::string name = client[QStringLiteral("name")].toString().toStdString();
        std::cout << "  client " << (name.empty() ? "(unnamed)" : name) << ", protocol "
                  << client[QStringLiteral("protocol")].toInt() << "\n";
    }
}

}  // namespace

int AppClient::OpenRgb(const std::vector<std::string>& args, bool json) {
    const bool on = !args.empty() && args[0] == "on" && args.size() <= 2;
    const bool other = args.size() == 1 && (args[0] == "off" || args[0] == "status");
    if (!on && !other) {
        std::cerr << "kx520ctl: openrgb takes on [PORT], off or status [--json]\n";
        return kUsage;
    }
    return CallAndPrint("OpenRgb", args, json, PrintServer);
}

}  // namespace kx520::ctl
