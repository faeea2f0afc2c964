#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "openrgb/SdkWire.h"

namespace kx520::openrgb {

// What an OpenRGB SDK client is told of one device: the RGBController data
// block of the protocol (docs/openrgb.md). Colours are 0x00BBGGRR.
inline constexpr int32_t kDeviceKeyboard = 5;
inline constexpr int32_t kDeviceMouse = 6;
inline constexpr int32_t kDeviceMousemat = 7;
inline constexpr int32_t kDeviceHeadset = 8;

inline constexpr uint32_t kModeHasSpeed = 1u << 0;
inline constexpr uint32_t kModeHasDirectionLR = 1u << 1;
inline constexpr uint32_t kModeHasBrightness = 1u << 4;
inline constexpr uint32_t kModeHasPerLedColor = 1u << 5;
inline constexpr uint32_t kModeHasModeSpecificColor = 1u << 6;
inline constexpr uint32_t kModeHasRandomColor = 1u << 7;
inline constexpr uint32_t kModeManualSave = 1u << 8;

inline constexpr uint32_t kColorModeNone = 0;
inline constexpr uint32_t kColorModePerLed = 1;
inline constexpr uint32_t kColorModeSpecific = 2;
inline constexpr uint32_t kColorModeRandom = 3;

inline constexpr int32_t kZoneSingle = 0;
inline constexpr int32_t kZoneLinear = 1;
inline constexpr int32_t kZoneMatrix = 2;

// The matrix cell with no LED.
inline constexpr uint32_t kNoLed = 0xFFFFFFFF;

struct SdkMode {
    std::string name;
    int32_t value = 0;
    uint32_t flags = 0;
    uint32_t speedMin = 0;
    uint32_t speedMax = 0;
    uint32_t brightnessMin = 0;
    uint32_t brightnessMax = 0;
    uint32_t colorsMin = 0;
    uint32_t colorsMax = 0;
    uint32_t speed = 0;
    uint32_t brightness = 0;
    uint32_t direction = 0;
    uint32_t colorMode = kColorModeNone;
    std::vector<uint32_t> colors;

    friend bool operator==(const SdkMode&, const SdkMode&) = default;
};

struct SdkSegment {
    std::string name;
    int32_t type = kZoneLinear;
    uint32_t start = 0;
    uint32_t count = 0;
};

struct SdkZone {
    std::string name;
    int32_t type = kZoneLinear;
    uint32_t ledsMin = 0;
    uint32_t ledsMax = 0;
    uint32_t ledsCount = 0;
    // Row by row, `matrixWidth` cells a row; empty without a matrix.
    uint32_t matrixHeight = 0;
    uint32_t matrixWidth = 0;
    std::vector<uint32_t> matrix;
    std::vector<SdkSegment> segments;
};

struct SdkLed {
    std::string name;
    uint32_t value = 0;
};

struct SdkController {
    int32_t type = kDeviceKeyboard;
    std::string name;
    std::string vendor;
    std::string description;
    std::string version;
    std::string serial;
    std::string location;
    int32_t activeMode = 0;
    std::vector<SdkMode> modes;
    std::vector<SdkZone> zones;
    std::vector<SdkLed> leds;
    std::vector<uint32_t> colors;
};

// The controller data block for `protocol` (0-4): its size first.
std::vector<uint8_t> ControllerBlock(const SdkController& controller, uint32_t protocol);
void WriteMode(SdkWriter& writer, const SdkMode& mode, uint32_t protocol);
// A mode as a client sends it; nothing when it is cut short or malformed.
std::optional<SdkMode> ReadMode(SdkReader& reader, uint32_t protocol);

// 0x00BBGGRR and back.
constexpr uint32_t SdkColour(uint8_t red, uint8_t green, uint8_t blue) {
    return red | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}
constexpr uint8_t SdkRed(uint32_t colour) {
    return static_cast<uint8_t>(colour);
}
constexpr uint8_t SdkGreen(uint32_t colour) {
    return static_cast<uint8_t>(colour >> 8);
}
constexpr uint8_t SdkBlue(uint32_t colour) {
    return static_cast<uint8_t>(colour >> 16);
}

}  // namespace kx520::openrgb
