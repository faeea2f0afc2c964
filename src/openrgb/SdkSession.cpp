#include "openrgb/SdkSession.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kx520::openrgb {

namespace {

constexpr std::array<uint8_t, 4> kMagic{'O', 'R', 'G', 'B'};

std::vector<uint32_t> ReadColours(SdkReader& reader, uint16_t count) {
    std::vector<uint32_t> colours;
    colours.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        colours.push_back(reader.U32().value_or(0));
    }
    return colours;
}

// The payload's own size field must name the payload exactly.
bool SizeMatches(SdkReader& reader, size_t payload) {
    const auto size = reader.U32();
    return size && *size == payload;
}

}  // namespace

SdkShape SdkShape::Of(const SdkController& controller) {
    SdkShape shape;
    shape.leds = controller.leds.size();
    for (const SdkZone& zone : controller.zones) {
        shape.zoneLeds.push_back(zone.ledsCount);
    }
    for (const SdkMode& mode : controller.modes) {
        shape.modeColours.push_back(mode.colorsMax);
    }
    return shape;
}

std::vector<uint8_t> SdkSession::Packet(uint32_t device, uint32_t id,
                                        std::span<const uint8_t> payload) {
    SdkWriter writer;
    writer.Bytes(kMagic);
    writer.U32(device);
    writer.U32(id);
    writer.U32(static_cast<uint32_t>(payload.size()));
    writer.Bytes(payload);
    return writer.Take();
}

bool SdkSession::Feed(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    size_t at = 0;
    bool good = true;
    while (good && m_pending.size() - at >= kHeaderBytes) {
        const std::span<const uint8_t> header(m_pending.data() + at, kHeaderBytes);
        if (!std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
            good = false;
            break;
        }
        SdkReader fields(header.subspan(4));
        const uint32_t device = *fields.U32();
        const uint32_t id = *fields.U32();
        const uint32_t size = *fields.U32();
        if (size > kMaxPayload) {
            good = false;
            break;
        }
        if (m_pending.size() - at - kHeaderBytes < size) {
            break;  // the rest is on its way
        }
        good = Handle(device, id,
                      std::span<const uint8_t>(m_pending.data() + at + kHeaderBytes, size), out);
        at += kHeaderBytes + size;
        ++m_packets;
    }
    if (!good) {
        m_pending.clear();
        return false;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool SdkSession::Handle(uint32_t device, uint32_t id, std::span<const uint8_t> payload,
                        std::vector<uint8_t>& out) {
    SdkReader reader(payload);
    switch (id) {
        case kRequestControllerCount: {
            SdkWriter count;
            count.U32(m_target.ControllerCount());
            const auto packet = Packet(0, kRequestControllerCount, count.Data());
            out.insert(out.end(), packet.begin(), packet.end());
            return true;
        }
        case kRequestProtocolVersion: {
            const auto client = reader.U32();
            if (!client || payload.size() != 4) {
                return false;
            }
            m_protocol = std::min(*client, kHighestProtocol);
            SdkWriter version;
            version.U32(kHighestProtocol);
            const auto packet = Packet(0, kRequestProtocolVersion, version.Data());
            out.insert(out.end(), packet.begin(), packet.end());
            return true;
        }
        case kRequestControllerData: {
            uint32_t protocol = 0;
            if (!payload.empty()) {
                const auto asked = reader.U32();
                if (!asked || payload.size() != 4) {
                    return false;
                }
                protocol = std::min(*asked, kHighestProtocol);
            }
            const auto controller = m_target.Controller(device);
            if (!controller) {
                return true;  // gone meanwhile: the list-updated packet follows
            }
            const auto block = ControllerBlock(*controller, protocol);
            const auto packet = Packet(device, kRequestControllerData, block);
            out.insert(out.end(), packet.begin(), packet.end());
            return true;
        }
        case kSetClientName:
            m_clientName.assign(
                reinterpret_cast<const char*>(payload.data()),
                strnlen(reinterpret_cast<const char*>(payload.data()), payload.size()));
            return true;
        case kUpdateLeds:
            return UpdateLeds(device, payload);
        case kUpdateZoneLeds:
            return UpdateZoneLeds(device, payload);
        case kUpdateSingleLed:
            return UpdateSingleLed(device, payload);
        case kSetCustomMode:
            if (device >= m_target.ControllerCount()) {
                return false;
            }
            m_target.SetCustomMode(device);
            return true;
        case kUpdateMode:
            return UpdateMode(device, payload, false);
        case kSaveMode:
            return UpdateMode(device, payload, true);
        case kResizeZone:
            // No zone of these devices changes size; the request is taken
            // and changes nothing, as for a fixed zone.
            return payload.size() == 8;
        default:
            return true;  // what this server does not offer is passed over
    }
}

bool SdkSession::UpdateLeds(uint32_t device, std::span<const uint8_t> payload) {
    const auto shape = m_target.Shape(device);
    SdkReader reader(payload);
    if (!shape || !SizeMatches(reader, payload.size())) {
        return false;
    }
    const auto count = reader.U16();
    if (!count || reader.Left() != 4u * *count || *count > shape->leds) {
        return false;
    }
    const auto colours = ReadColours(reader, *count);
    m_target.UpdateLeds(device, colours);
    return true;
}

bool SdkSession::UpdateZoneLeds(uint32_t device, std::span<const uint8_t> payload) {
    const auto shape = m_target.Shape(device);
    SdkReader reader(payload);
    if (!shape || !SizeMatches(reader, payload.size())) {
        return false;
    }
    const auto zone = reader.U32();
    const auto count = reader.U16();
    if (!zone || !count || *zone >= shape->zoneLeds.size() || reader.Left() != 4u * *count ||
        *count > shape->zoneLeds[*zone]) {
        return false;
    }
    const auto colours = ReadColours(reader, *count);
    m_target.UpdateZoneLeds(device, *zone, colours);
    return true;
}

bool SdkSession::UpdateSingleLed(uint32_t device, std::span<const uint8_t> payload) {
    const auto shape = m_target.Shape(device);
    SdkReader reader(payload);
    const auto led = reader.I32();
    const auto colour = reader.U32();
    if (!shape || payload.size() != 8 || !led || !colour || *led < 0 ||
        static_cast<size_t>(*led) >= shape->leds) {
        return false;
    }
    m_target.UpdateSingleLed(device, static_cast<uint32_t>(*led), *colour);
    return true;
}

bool SdkSession::UpdateMode(uint32_t device, std::span<const uint8_t> payload, bool save) {
    const auto shape = m_target.Shape(device);
    SdkReader reader(payload);
    if (!shape || !SizeMatches(reader, payload.size())) {
        return false;
    }
    const auto index = reader.I32();
    const auto mode = ReadMode(reader, m_protocol);
    if (!index || !mode || reader.Left() != 0 || *index < 0 ||
        static_cast<size_t>(*index) >= shape->modeColours.size() ||
        mode->colors.size() >
            std::max<uint32_t>(shape->modeColours[static_cast<size_t>(*index)], 1)) {
        return false;
    }
    m_target.UpdateMode(device, static_cast<uint32_t>(*index), *mode, save);
    return true;
}

}  // namespace kx520::openrgb
