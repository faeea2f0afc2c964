// kx520ctl worktool query: stands in for the diagnostic work tool for one
// question: owns org.kx520.WorkTool, asks the application with
// WorkToolQueryMessage and prints the block it answers with.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <iostream>

#include "desktop/WorkToolClient.h"
#include "kx520ctl/AppClient.h"
#include "messages/RegisteredMessages.h"

namespace kx520::ctl {

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;
constexpr int kAnswerWaitMs = 3000;

// The work tool's object: takes one copy-data of kind 5 and ends the loop.
class WorkToolObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kx520.WorkTool\"><method name=\"CopyData\">"
            "<arg name=\"kind\" type=\"u\" direction=\"in\"/><arg name=\"data\" type=\"ay\" "
            "direction=\"in\"/>"
            "<arg type=\"b\" direction=\"out\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("CopyData") || message.arguments().size() != 2) {
            return false;
        }
        const bool taken = message.arguments().at(0).toUInt() == 5 && block.isEmpty();
        if (taken) {
            block = message.arguments().at(1).toByteArray();
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        connection.send(message.createReply(taken));
        return true;
    }
    QByteArray block;
};

uint32_t Word(const QByteArray& block, int at) {
    if (at + 4 > block.size()) {
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(block[at + i])) << (8 * i);
    }
    return value;
}

QJsonObject Decode(const QByteArray& block) {
    QJsonObject answer;
    answer[QStringLiteral("bytes")] = static_cast<int>(block.size());
    QJsonArray header;
    for (int i = 0; i < 4; ++i) {
        header.append(static_cast<qint64>(Word(block, 4 * i)));
    }
    answer[QStringLiteral("header")] = header;
    const uint32_t count = Word(block, 16);
    answer[QStringLiteral("rows")] = static_cast<qint64>(count);
    QJsonArray catalogue;
    // Only the rows the block can hold are read.
    for (uint32_t row = 0; row < count && 20 + 12 * static_cast<qint64>(row) + 12 <= block.size();
         ++row) {
        const int at = 20 + 12 * static_cast<int>(row);
        catalogue.append(
            QJsonObject{{QStringLiteral("vendor"), static_cast<qint64>(Word(block, at))},
                        {QStringLiteral("product"), static_cast<qint64>(Word(block, at + 4))},
                        {QStringLiteral("class"), static_cast<qint64>(Word(block, at + 8))}});
    }
    answer[QStringLiteral("catalogue")] = catalogue;
    return answer;
}

void Print(const QJsonObject& answer) {
    std::cout << "header:";
    for (const QJsonValue& value : answer[QStringLiteral("header")].toArray()) {
        std::cout << " " << value.toInteger();
    }
    std::cout << "\ncatalogue rows: " << answer[QStringLiteral("rows")].toInteger() << "\n";
    for (const QJsonValue& value : answer[QStringLiteral("catalogue")].toArray()) {
        const QJsonObject row = value.toObject();
        char line[64];
        std::snprintf(line, sizeof line, "  %04llx:%04llx class %lld\n",
                      static_cast<long long>(row[QStringLiteral("vendor")].toInteger()),
                      static_cast<long long>(row[QStringLiteral("product")].toInteger()),
                      static_cast<long long>(row[QStringLiteral("class")].toInteger()));
        std::cout << line;
    }
}

}  // namespace

int AppClient::WorkTool(const std::vector<std::string>& args, bool json) {
    if (args != std::vector<std::string>{"query"}) {
        std::cerr << "kx520ctl: worktool takes query [--json]\n";
        return kUsage;
    }
    const auto app = Connect();
    if (!app) {
        return kFailure;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerService(QLatin1String(WorkToolClient::kService))) {
        std::cerr << "kx520ctl: another work tool owns " << WorkToolClient::kService << "\n";
        return kFailure;
    }
    WorkToolObject tool;
    bus.registerVirtualObject(QLatin1String(WorkToolClient::kPath), &tool);
    const QDBusReply<bool> posted =
        app->call(QStringLiteral("PostMessage"), QLatin1String(kWorkToolQueryMessage.codeName), 0u,
                  qlonglong(0));
    if (!posted.isValid() || !posted.value()) {
        std::cerr << "kx520ctl: the application did not take WorkToolQueryMessage\n";
        return kFailure;
    }
    QTimer::singleShot(kAnswerWaitMs, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    bus.unregisterObject(QLatin1String(WorkToolClient::kPath));
    bus.unregisterService(QLatin1String(WorkToolClient::kService));
    if (tool.block.isEmpty()) {
        std::cerr << "kx520ctl: the application did not answer within " << kAnswerWaitMs / 1000
                  << " s\n";
        return kFailure;
    }
    const QJsonObject answer = Decode(tool.block);
    if (json) {
        std::cout << QJsonDocument(answer).toJson(QJsonDocument::Indented).toStdString();
    } else {
        Print(answer);
    }
    return 0;
}

}  // namespace kx520::ctl
