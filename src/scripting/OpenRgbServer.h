#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "openrgb/SdkSession.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace kx520 {

// The OpenRGB SDK server of the running application (docs/openrgb.md): on
// loopback only, at most kMaxClients clients, each with its own session
// over the devices. Off until started; a client that breaks the protocol
// is closed, and when the last one leaves the devices it drove directly go
// back to their own effects.
class OpenRgbServer : public QObject {
    Q_OBJECT

public:
    static constexpr uint16_t kDefaultPort = 6742;
    static constexpr int kMaxClients = 8;

    // Direct frames are sent again this often while clients are connected:
    // a frame lost on the way (a link switch, a device still starting) is
    // never the last word.
    static constexpr int kKeepFramesMs = 250;

    struct Hooks {
        std::function<void()> lastClientLeft;
        std::function<void()> keepFrames;
    };

    OpenRgbServer(openrgb::SdkTarget& target, Hooks hooks, QObject* parent = nullptr);
    ~OpenRgbServer() override;

    // Listens on 127.0.0.1:`port`; "" or why not.
    QString Start(uint16_t port);
    void Stop();
    bool Listening() const;
    uint16_t Port() const { return m_port; }
    // JSON: listening, port, clients (name, protocol, packets).
    QString StatusJson() const;
    // The device list changed: every client is told (DEVICE_LIST_UPDATED).
    void DevicesChanged();

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Drop(QTcpSocket* socket);

    openrgb::SdkTarget& m_target;
    Hooks m_hooks;
    QTcpServer* m_server = nullptr;
    QTimer* m_keepFrames = nullptr;
    uint16_t m_port = kDefaultPort;
    std::map<QTcpSocket*, std::unique_ptr<openrgb::SdkSession>> m_clients;
};

}  // namespace kx520
