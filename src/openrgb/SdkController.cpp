#include "openrgb/SdkController.h"

#include <algorithm>

namespace kx520::openrgb {

namespace {

// Counts go in 16 bits: a list longer than that is cut, never wrapped.
uint16_t Count(size_t size) {
    return static_cast<uint16_t>(std::min<size_t>(size, 0xFFFF));
}

void WriteColours(SdkWriter& writer, const std::vector<uint32_t>& colours) {
    const uint16_t count = Count(colours.size());
    writer.U16(count);
    for (size_t i = 0; i < count; ++i) {
        writer.U32(colours[i]);
    }
}

void WriteZone(SdkWriter& writer, const SdkZone& zone, uint32_t protocol) {
    writer.String(zone.name);
    writer.I32(zone.type);
    writer.U32(zone.ledsMin);
    writer.U32(zone.ledsMax);
    writer.U32(zone.ledsCount);
    const bool matrix =
        zone.matrixHeight > 0 && zone.matrixWidth > 0 &&
        zone.matrix.size() == static_cast<size_t>(zone.matrixHeight) * zone.matrixWidth &&
        8 + 4 * zone.matrix.size() <= 0xFFFF;
    if (!matrix) {
        writer.U16(0);
    } else {
        writer.U16(static_cast<uint16_t>(8 + 4 * zone.matrix.size()));
        writer.U32(zone.matrixHeight);
        writer.U32(zone.matrixWidth);
        for (uint32_t cell : zone.matrix) {
            writer.U32(cell);
        }
    }
    if (protocol >= 4) {
        const uint16_t count = Count(zone.segments.size());
        writer.U16(count);
        for (size_t i = 0; i < count; ++i) {
            writer.String(zone.segments[i].name);
            writer.I32(zone.segments[i].type);
            writer.U32(zone.segments[i].start);
            writer.U32(zone.segments[i].count);
        }
    }
}

}  // namespace

void WriteMode(SdkWriter& writer, const SdkMode& mode, uint32_t protocol) {
    writer.String(mode.name);
    writer.I32(mode.value);
    writer.U32(mode.flags);
    writer.U32(mode.speedMin);
    writer.U32(mode.speedMax);
    if (protocol >= 3) {
        writer.U32(mode.brightnessMin);
        writer.U32(mode.brightnessMax);
    }
    writer.U32(mode.colorsMin);
    writer.U32(mode.colorsMax);
    writer.U32(mode.speed);
    if (protocol >= 3) {
        writer.U32(mode.brightness);
    }
    writer.U32(mode.direction);
    writer.U32(mode.colorMode);
    WriteColours(writer, mode.colors);
}

std::optional<SdkMode> ReadMode(SdkReader& reader, uint32_t protocol) {
    SdkMode mode;
    const auto name = reader.String();
    const auto value = reader.I32();
    const auto flags = reader.U32();
    const auto speedMin = reader.U32();
    const auto speedMax = reader.U32();
    const auto brightnessMin = protocol >= 3 ? reader.U32() : std::optional<uint32_t>(0);
    const auto brightnessMax = protocol >= 3 ? reader.U32() : std::optional<uint32_t>(0);
    const auto colorsMin = reader.U32();
    const auto colorsMax = reader.U32();
    const auto speed = reader.U32();
    const auto brightness = protocol >= 3 ? reader.U32() : std::optional<uint32_t>(0);
    const auto direction = reader.U32();
    const auto colorMode = reader.U32();
    const auto count = reader.U16();
    if (reader.Failed() || !count || static_cast<size_t>(*count) * 4 > reader.Left()) {
        return std::nullopt;
    }
    mode = SdkMode{*name,          *value,         *flags,     *speedMin,  *speedMax,
                   *brightnessMin, *brightnessMax, *colorsMin, *colorsMax, *speed,
                   *brightness,    *direction,     *colorMode, {}};
    mode.colors.reserve(*count);
    for (uint16_t i = 0; i < *count; ++i) {
        mode.colors.push_back(*reader.U32());
    }
    return mode;
}

std::vector<uint8_t> ControllerBlock(const SdkController& controller, uint32_t protocol) {
    SdkWriter writer;
    writer.U32(0);  // the size, once known
    writer.I32(controller.type);
    writer.String(controller.name);
    if (protocol >= 1) {
        writer.String(controller.vendor);
    }
    writer.String(controller.description);
    writer.String(controller.version);
    writer.String(controller.serial);
    writer.String(controller.location);
    const uint16_t modes = Count(controller.modes.size());
    writer.U16(modes);
    writer.I32(controller.activeMode);
    for (size_t i = 0; i < modes; ++i) {
        WriteMode(writer, controller.modes[i], protocol);
    }
    const uint16_t zones = Count(controller.zones.size());
    writer.U16(zones);
    for (size_t i = 0; i < zones; ++i) {
        WriteZone(writer, controller.zones[i], protocol);
    }
    const uint16_t leds = Count(controller.leds.size());
    writer.U16(leds);
    for (size_t i = 0; i < leds; ++i) {
        writer.String(controller.leds[i].name);
        writer.U32(controller.leds[i].value);
    }
    WriteColours(writer, controller.colors);
    writer.PatchU32(0, static_cast<uint32_t>(writer.Size()));
    return writer.Take();
}

}  // namespace kx520::openrgb
