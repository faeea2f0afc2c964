#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <json/value.h>

namespace kx520::audiolink {

// The audio-light styles of "AudioFile.json": which of four is selected,
// their names and three parameters each ({"Device": {"AudioLightInfo":
// {...}}}). The audio-style window edits them; the selected style's
// parameters go to the capture program as a 40-byte block.
struct AudioStyleSet {
    static constexpr int kStyles = 4;

    uint8_t selected = 0;
    std::array<std::string, kStyles> names{};
    // Per style: the "nStyleR", "nStyleG", "nStyleB" values.
    std::array<std::array<uint8_t, 3>, kStyles> parameters{};

    // From the file's "Device" value; a missing or null "AudioLightInfo"
    // gives zeros and empty names, a selection outside 0-3 gives 0, and a
    // value of the wrong type reads as 0 or "".
    static AudioStyleSet Parse(const Json::Value& device);
    // Writes the set into `device`'s "AudioLightInfo", keeping its other members.
    void Store(Json::Value& device) const;
    // The block for the capture program: the selected style's three values
    // as little-endian 32-bit numbers (the second 1 when it is 0), then the
    // selected style's number; the rest zero.
    std::array<uint8_t, 40> StyleBlock() const;
};

// "AudioFile.json": the user's copy, replaced by the shipped default when it
// is missing or unreadable.
class AudioStyleFile {
public:
    static constexpr const char* kFileName = "AudioFile.json";

    AudioStyleFile(std::string userPath, std::string defaultPath);

    // Reads the user's copy and keeps its "Device"; when that is null, the
    // default is written over the user's path (a damaged copy is kept as
    // .bak) and its "Device" kept. Null when neither has one.
    const Json::Value& Load();
    const Json::Value& Device() const { return m_device; }
    // Rewrites the user's copy with `set`, keeping the file's other members;
    // false when it could not be written.
    bool Save(const AudioStyleSet& set);
    const std::string& UserPath() const { return m_userPath; }

private:
    std::string m_userPath;
    std::string m_defaultPath;
    Json::Value m_device;
};

}  // namespace kx520::audiolink
