#include "audiolink/AudioStyleSet.h"

#include <string>

#include "platform/LittleEndian.h"
#include "platform/SafeJson.h"
#include "profiles/JsonFile.h"

namespace kx520::audiolink {

namespace {

constexpr const char* kInfo = "AudioLightInfo";
constexpr const char* kComponents = "RGB";

std::string NameKey(int style) {
    return "nStyleName" + std::to_string(style + 1);
}

std::string ParameterKey(int style, int component) {
    return std::string("nStyle") + kComponents[component] + std::to_string(style);
}

}  // namespace

AudioStyleSet AudioStyleSet::Parse(const Json::Value& device) {
    AudioStyleSet set;
    const Json::Value& info = json::Member(device, kInfo);
    if (info.isNull()) {
        return set;
    }
    const int selected = json::Int(json::Member(info, "nAudioStyle"));
    set.selected = selected >= 0 && selected < kStyles ? static_cast<uint8_t>(selected) : 0;
    for (int style = 0; style < kStyles; ++style) {
        set.names[style] = json::String(json::Member(info, NameKey(style).c_str()));
        for (int component = 0; component < 3; ++component) {
            // Kept in a byte, as the block carries them.
            set.parameters[style][component] = static_cast<uint8_t>(
                json::Int(json::Member(info, ParameterKey(style, component).c_str())));
        }
    }
    return set;
}

void AudioStyleSet::Store(Json::Value& device) const {
    if (!device.isObject()) {
        device = Json::Value(Json::objectValue);
    }
    Json::Value& info = device[kInfo];
    if (!info.isObject()) {
        info = Json::Value(Json::objectValue);
    }
    info["nAudioStyle"] = selected;
    for (int style = 0; style < kStyles; ++style) {
        info[NameKey(style)] = names[style];
        for (int component = 0; component < 3; ++component) {
            info[ParameterKey(style, component)] = parameters[style][component];
        }
    }
}

std::array<uint8_t, 40> AudioStyleSet::StyleBlock() const {
    std::array<uint8_t, 40> block{};
    const auto& chosen = parameters[selected < kStyles ? selected : 0];
    PutU32LE(block, 0, chosen[0]);
    // The capture program divides by the second value.
    PutU32LE(block, 4, chosen[1] == 0 ? 1 : chosen[1]);
    PutU32LE(block, 8, chosen[2]);
    PutU32LE(block, 12, selected);
    return block;
}

AudioStyleFile::AudioStyleFile(std::string userPath, std::string defaultPath)
    : m_userPath(std::move(userPath)), m_defaultPath(std::move(defaultPath)) {}

const Json::Value& AudioStyleFile::Load() {
    m_device = json::Member(profiles::JsonFile::ReadJson(m_userPath), "Device");
    if (!m_device.isNull()) {
        return m_device;
    }
    const Json::Value shipped = profiles::JsonFile::ReadJson(m_defaultPath);
    m_device = json::Member(shipped, "Device");
    if (!shipped.isNull() && profiles::JsonFile::SafeToReplace(m_userPath)) {
        profiles::JsonFile::WriteJson(m_userPath, shipped);
    }
    return m_device;
}

bool AudioStyleFile::Save(const AudioStyleSet& set) {
    Json::Value root = profiles::JsonFile::ReadJson(m_userPath);
    if (!root.isObject()) {
        if (!profiles::JsonFile::SafeToReplace(m_userPath)) {
            return false;
        }
        root = Json::Value(Json::objectValue);
    }
    Json::Value device = root["Device"];
    set.Store(device);
    root["Device"] = device;
    if (!profiles::JsonFile::WriteJson(m_userPath, root)) {
        return false;
    }
    m_device = device;
    return true;
}

}  // namespace kx520::audiolink
