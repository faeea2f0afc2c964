// kx520ctl skin set IMAGE | set --color #RRGGBB | reset | show: the main window's background.
#include <QJsonObject>
#include <iostream>

#include "kx520ctl/AppClient.h"

namespace kx520::ctl {

namespace {

constexpr int kUsage = 2;

void PrintSkin(const QJsonObject& skin) {
    const std::string colour = skin[QStringLiteral("colour")].toString().toStdString();
    const std::string image = skin[QStringLiteral("image")].toString().toStdString();
    const std::string kept = skin[QStringLiteral("kept")].toString().toStdString();
    std::cout << "background: " << (colour.empty() ? image : colour) << "\n"
              << "kept for the next start: " << (kept.empty() ? "the skin's own" : kept) << "\n";
}

}  // namespace

int AppClient::Skin(const std::vector<std::string>& args, bool json) {
    std::vector<std::string> words;
    const bool colour = args.size() == 3 && args[0] == "set" && args[1] == "--color";
    if (colour) {
        words = {"color", args[2]};
    } else if ((args.size() == 2 && args[0] == "set") ||
               (args.size() == 1 && (args[0] == "reset" || args[0] == "show"))) {
        words = args;
    } else {
        std::cerr << "kx520ctl: skin takes set IMAGE, set --color #RRGGBB, reset or show [--json]\n";
        return kUsage;
    }
    return CallAndPrint("Skin", words, json, PrintSkin);
}

}  // namespace kx520::ctl
