#include "scripting/OpenRgbServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/DebugTrace.h"

namespace kx520 {

OpenRgbServer::OpenRgbServer(openrgb::SdkTarget& target, Hooks hooks, QObject* parent)
    : QObject(parent), m_target(target), m_hooks(std::move(hooks)), m_keepFrames(new QTimer(this)) {
    connect(m_keepFrames, &QTimer::timeout, this, [this] {
        if (m_hooks.keepFrames) {
            m_hooks.keepFrames();
        }
    });
}

OpenRgbServer::~OpenRgbServer() {
    Stop();
}

QString OpenRgbServer::Start(uint16_t port) {
    Stop();
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(kMaxClients);
    connect(m_server, &QTcpServer::newConnection, this, &OpenRgbServer::Accept);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        const QString why = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return why;
    }
    m_port = m_server->serverPort();
    DebugTrace("OpenRGB SDK server on 127.0.0.1:" + std::to_string(m_port));
    return {};
}

void OpenRgbServer::Stop() {
    const bool hadClients = !m_clients.empty();
    for (auto& [socket, session] : m_clients) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_clients.clear();
    if (m_server != nullptr) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_keepFrames->stop();
    if (hadClients && m_hooks.lastClientLeft) {
        m_hooks.lastClientLeft();
    }
}

bool OpenRgbServer::Listening() const {
    return m_server != nullptr && m_server->isListening();
}

void OpenRgbServer::Accept() {
    while (m_server != nullptr && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        if (static_cast<int>(m_clients.size()) >= kMaxClients) {
            DebugTrace("OpenRGB SDK server: a ninth client turned away");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_clients.emplace(socket, std::make_unique<openrgb::SdkSession>(m_target));
        m_keepFrames->start(kKeepFramesMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
    }
}

void OpenRgbServer::Read(QTcpSocket* socket) {
    const auto client = m_clients.find(socket);
    if (client == m_clients.end()) {
        return;
    }
    const QByteArray data = socket->readAll();
    std::vector<uint8_t> out;
    const bool good = client->second->Feed(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.constData()),
                                 static_cast<size_t>(data.size())),
        out);
    if (!out.empty()) {
        socket->write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size()));
    }
    if (!good) {
        DebugTrace("OpenRGB SDK server: a client broke the protocol and was closed");
        Drop(socket);
    }
}

void OpenRgbServer::Drop(QTcpSocket* socket) {
    if (m_clients.erase(socket) == 0) {
        return;
    }
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (!m_clients.empty()) {
        return;
    }
    m_keepFrames->stop();
    if (m_hooks.lastClientLeft) {
        m_hooks.lastClientLeft();
    }
}

void OpenRgbServer::DevicesChanged() {
    const auto packet = openrgb::SdkSession::Packet(0, openrgb::SdkSession::kDeviceListUpdated, {});
    for (auto& [socket, session] : m_clients) {
        if (session->Protocol() >= 1) {
            socket->write(reinterpret_cast<const char*>(packet.data()),
                          static_cast<qint64>(packet.size()));
        }
    }
}

QString OpenRgbServer::StatusJson() const {
    QJsonObject status;
    status[QStringLiteral("listening")] = Listening();
    status[QStringLiteral("port")] = m_port;
    QJsonArray clients;
    for (const auto& [socket, session] : m_clients) {
        clients.append(
            QJsonObject{{QStringLiteral("name"), QString::fromStdString(session->ClientName())},
                        {QStringLiteral("protocol"), static_cast<qint64>(session->Protocol())},
                        {QStringLiteral("packets"), static_cast<qint64>(session->Packets())}});
    }
    status[QStringLiteral("clients")] = clients;
    return QString::fromUtf8(QJsonDocument(status).toJson(QJsonDocument::Compact));
}

}  // namespace kx520
