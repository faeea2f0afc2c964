#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "openrgb/SdkController.h"

namespace kx520::openrgb {

// What a client's updates are checked against: the counts of a controller.
struct SdkShape {
    size_t leds = 0;
    std::vector<uint32_t> zoneLeds;
    // Per mode, the most colours it takes.
    std::vector<uint32_t> modeColours;

    static SdkShape Of(const SdkController& controller);
};

// What one client's requests act on: the devices as controllers, by index.
class SdkTarget {
public:
    virtual ~SdkTarget() = default;

    virtual uint32_t ControllerCount() const = 0;
    // Nothing for an index no device has (any more).
    virtual std::optional<SdkController> Controller(uint32_t index) const = 0;
    // The counts alone, asked for every update a client sends; a target that
    // can tell them without describing the whole device says so here.
    virtual std::optional<SdkShape> Shape(uint32_t index) const {
        const auto controller = Controller(index);
        return controller ? std::optional(SdkShape::Of(*controller)) : std::nullopt;
    }
    // The device's LEDs from LED 0 on (fewer colours than LEDs leave the
    // rest as they are).
    virtual void UpdateLeds(uint32_t index, std::span<const uint32_t> colours) = 0;
    virtual void UpdateZoneLeds(uint32_t index, uint32_t zone,
                                std::span<const uint32_t> colours) = 0;
    virtual void UpdateSingleLed(uint32_t index, uint32_t led, uint32_t colour) = 0;
    // "Direct": the host sets the colours from now on.
    virtual void SetCustomMode(uint32_t index) = 0;
    // `save`: the client asked for the mode to be kept (SaveMode).
    virtual void UpdateMode(uint32_t index, uint32_t mode, const SdkMode& data, bool save) = 0;
};

// One client of the OpenRGB SDK server: the bytes it sends, checked and
// answered (docs/openrgb.md). A packet whose lengths or counts do not fit
// what it carries or what the device has ends the session.
class SdkSession {
public:
    static constexpr uint32_t kHighestProtocol = 4;
    static constexpr size_t kHeaderBytes = 16;
    // No request of this protocol needs more (a full keyboard frame is
    // under 1 KB); a client announcing more is not one.
    static constexpr uint32_t kMaxPayload = 64 * 1024;

    enum PacketId : uint32_t {
        kRequestControllerCount = 0,
        kRequestControllerData = 1,
        kRequestProtocolVersion = 40,
        kSetClientName = 50,
        kDeviceListUpdated = 100,
        kResizeZone = 1000,
        kUpdateLeds = 1050,
        kUpdateZoneLeds = 1051,
        kUpdateSingleLed = 1052,
        kSetCustomMode = 1100,
        kUpdateMode = 1101,
        kSaveMode = 1102,
    };

    explicit SdkSession(SdkTarget& target) : m_target(target) {}

    // Takes what arrived; answers are appended to `out`. False: the client
    // broke the protocol and is to be closed (what it sent is dropped).
    bool Feed(std::span<const uint8_t> bytes, std::vector<uint8_t>& out);

    // The version both sides speak (0 until the client asks).
    uint32_t Protocol() const { return m_protocol; }
    const std::string& ClientName() const { return m_clientName; }
    uint64_t Packets() const { return m_packets; }

    // A whole packet: header and payload.
    static std::vector<uint8_t> Packet(uint32_t device, uint32_t id,
                                       std::span<const uint8_t> payload);

private:
    // One whole packet; false for a bad one.
    bool Handle(uint32_t device, uint32_t id, std::span<const uint8_t> payload,
                std::vector<uint8_t>& out);
    bool UpdateLeds(uint32_t device, std::span<const uint8_t> payload);
    bool UpdateZoneLeds(uint32_t device, std::span<const uint8_t> payload);
    bool UpdateSingleLed(uint32_t device, std::span<const uint8_t> payload);
    bool UpdateMode(uint32_t device, std::span<const uint8_t> payload, bool save);

    SdkTarget& m_target;
    std::vector<uint8_t> m_pending;
    uint32_t m_protocol = 0;
    std::string m_clientName;
    uint64_t m_packets = 0;
};

}  // namespace kx520::openrgb
