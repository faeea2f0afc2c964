#include "scripting/OpenRgbDevices.h"

#include <algorithm>
#include <map>
#include <string>

#include "appwindow/AppWindow.h"
#include "catalog/PageKeyDefaults.h"
#include "deviceui/CDeviceOptionUI.h"
#include "deviceui/CZentrelUSBDevice.h"
#include "headsetui/CZentrelHS6533Device.h"
#include "keyboard/KeyboardLightEngine.h"
#include "keyboardui/CZentrelKeyboardDevice.h"
#include "keycodes/KeyLabels.h"
#include "lighting/KeyboardLightTables.h"
#include "mousepadui/CZentrelMousePadDevice.h"
#include "mouseui/CZentrelMouseDevice.h"
#include "pages/CLightControlUI.h"
#include "ui/CResourceManager.h"

namespace kx520 {

namespace {

using openrgb::SdkColour;
using openrgb::SdkController;
using openrgb::SdkMode;

constexpr int32_t kDirectValue = -1;
constexpr size_t kKeyboardKeys = 126;
constexpr uint8_t kMaxLevel = 4;

std::string Text(const std::string& id) {
    return ui::CResourceManager::Instance().GetText(QString::fromStdString(id)).toStdString();
}

const DefaultNameLists* NamesOf(CZentrelUSBDevice& device) {
    if (auto* keyboard = dynamic_cast<CZentrelKeyboardDevice*>(&device)) {
        return &keyboard->Keyboard().Names();
    }
    if (auto* mouse = dynamic_cast<CZentrelMouseDevice*>(&device)) {
        return &mouse->Mouse().Names();
    }
    if (auto* headset = dynamic_cast<CZentrelHS6533Device*>(&device)) {
        return &headset->Headset().Names();
    }
    if (auto* pad = dynamic_cast<CZentrelMousePadDevice*>(&device)) {
        return &pad->Pad().Names();
    }
    return nullptr;
}

bool IsKeyboard(CZentrelUSBDevice& device) {
    return dynamic_cast<CZentrelKeyboardDevice*>(&device) != nullptr;
}

// The OpenRGB LEDs of a device: the keyboard's page keys, the others' LEDs.
size_t LedCount(CZentrelUSBDevice& device) {
    return IsKeyboard(device) ? kKeyboardKeys : device.Core().LedCount();
}

std::string KeyName(size_t position) {
    const KeyCode& code = kPageKeyDefaults[position];
    const auto label =
        KeyLabels::AssignmentLabel(profiles::KeyAction{0, code.type, code.param1, code.param2}, {},
                                   KeyLabels::Device::kKeyboard);
    const std::string text = label ? label->Compose(Text) : std::string();
    return "Key: " + (text.empty() ? std::to_string(position) : text);
}

SdkMode DirectMode() {
    SdkMode direct;
    direct.name = "Direct";
    direct.value = kDirectValue;
    direct.flags = openrgb::kModeHasPerLedColor;
    direct.colorMode = openrgb::kColorModePerLed;
    return direct;
}

SdkMode EffectMode(const std::string& name, int32_t number, const profiles::LightSetting& light) {
    SdkMode mode;
    mode.name = name;
    mode.value = number;
    mode.flags = openrgb::kModeHasSpeed | openrgb::kModeHasBrightness |
                 openrgb::kModeHasDirectionLR | openrgb::kModeHasModeSpecificColor |
                 openrgb::kModeHasRandomColor;
    mode.speedMax = kMaxLevel;
    mode.brightnessMax = kMaxLevel;
    mode.colorsMin = 1;
    mode.colorsMax = 1;
    mode.speed = light.speed;
    mode.brightness = light.brightness;
    mode.direction = light.direction;
    mode.colorMode =
        light.multiColor != 0 ? openrgb::kColorModeRandom : openrgb::kColorModeSpecific;
    mode.colors = {SdkColour(light.red, light.green, light.blue)};
    return mode;
}

void DescribeKeys(CZentrelUSBDevice& device, SdkController& controller) {
    std::map<int, uint32_t> ledOfFrame;
    for (size_t key = 0; key < kKeyboardKeys; ++key) {
        controller.leds.push_back({KeyName(key), static_cast<uint32_t>(key)});
        ledOfFrame.emplace(device.LedFrameIndex(key), static_cast<uint32_t>(key));
    }
    openrgb::SdkZone keys;
    keys.name = "Keyboard";
    keys.type = openrgb::kZoneMatrix;
    keys.ledsMin = keys.ledsMax = keys.ledsCount = kKeyboardKeys;
    keys.matrixHeight = KeyboardLightTables::kRows;
    keys.matrixWidth = KeyboardLightTables::kColumns;
    const auto& matrix = KeyboardLightTables::KeyMatrix();
    for (size_t row = 0; row < KeyboardLightTables::kRows; ++row) {
        for (size_t column = 0; column < KeyboardLightTables::kColumns; ++column) {
            const auto found = ledOfFrame.find(matrix[column][row]);
            keys.matrix.push_back(found != ledOfFrame.end() ? found->second : openrgb::kNoLed);
        }
    }
    controller.zones = {keys};
}

}  // namespace

std::vector<CZentrelUSBDevice*> OpenRgbDevices::Devices() const {
    std::vector<CZentrelUSBDevice*> devices;
    for (CDeviceOptionUI* option : m_window.DeviceOptions()) {
        CZentrelUSBDevice* device = option->Device();
        if (device != nullptr && device->Channel().IsOpen() && NamesOf(*device) != nullptr) {
            devices.push_back(device);
        }
    }
    return devices;
}

CZentrelUSBDevice* OpenRgbDevices::Device(uint32_t index) const {
    const auto devices = Devices();
    return index < devices.size() ? devices[index] : nullptr;
}

uint32_t OpenRgbDevices::ControllerCount() const {
    return static_cast<uint32_t>(Devices().size());
}

std::optional<SdkController> OpenRgbDevices::Controller(uint32_t index) const {
    CZentrelUSBDevice* device = Device(index);
    if (device == nullptr) {
        return std::nullopt;
    }
    SdkController controller;
    controller.vendor = "KX520";
    controller.location = "HID";
    if (IsKeyboard(*device)) {
        controller.type = openrgb::kDeviceKeyboard;
        controller.name = "KX520 PRO Keyboard";
        DescribeKeys(*device, controller);
    } else {
        controller.type =
            dynamic_cast<CZentrelMouseDevice*>(device) != nullptr    ? openrgb::kDeviceMouse
            : dynamic_cast<CZentrelHS6533Device*>(device) != nullptr ? openrgb::kDeviceHeadset
                                                                     : openrgb::kDeviceMousemat;
        controller.name = controller.type == openrgb::kDeviceMouse     ? "KX520 Mouse"
                          : controller.type == openrgb::kDeviceHeadset ? "KX520 Headset"
                                                                       : "KX520 Mouse Pad";
        openrgb::SdkZone zone;
        zone.name = "LEDs";
        zone.ledsMin = zone.ledsMax = zone.ledsCount = static_cast<uint32_t>(LedCount(*device));
        controller.zones = {zone};
        for (size_t led = 0; led < LedCount(*device); ++led) {
            controller.leds.push_back(
                {"LED " + std::to_string(led + 1), static_cast<uint32_t>(led)});
        }
    }
    controller.description = controller.name;
    const profiles::LightSetting light = device->CurrentLightSetting();
    controller.modes.push_back(DirectMode());
    const DefaultNameLists& names = *NamesOf(*device);
    for (size_t number = 0; number < names.EffectNames().size(); ++number) {
        if (number < names.EffectVisible().size() && !names.EffectVisible()[number]) {
            continue;
        }
        if (!m_direct.count(device) && number == light.mode) {
            controller.activeMode = static_cast<int32_t>(controller.modes.size());
        }
        controller.modes.push_back(
            EffectMode(Text(names.EffectNames()[number]), static_cast<int32_t>(number), light));
    }
    const std::vector<LedEntry> frame = device->Core().FrameCopy();
    for (size_t led = 0; led < controller.leds.size(); ++led) {
        const int at = IsKeyboard(*device) ? device->LedFrameIndex(led) : static_cast<int>(led);
        const LedEntry shown =
            at >= 0 && static_cast<size_t>(at) < frame.size() ? frame[at] : LedEntry{};
        controller.colors.push_back(
            SdkColour(shown.ShownRed(), shown.ShownGreen(), shown.ShownBlue()));
    }
    return controller;
}

std::optional<openrgb::SdkShape> OpenRgbDevices::Shape(uint32_t index) const {
    CZentrelUSBDevice* device = Device(index);
    if (device == nullptr) {
        return std::nullopt;
    }
    openrgb::SdkShape shape;
    shape.leds = LedCount(*device);
    shape.zoneLeds = {static_cast<uint32_t>(shape.leds)};
    shape.modeColours.push_back(0);  // Direct
    const DefaultNameLists& names = *NamesOf(*device);
    for (size_t number = 0; number < names.EffectNames().size(); ++number) {
        if (number >= names.EffectVisible().size() || names.EffectVisible()[number]) {
            shape.modeColours.push_back(1);
        }
    }
    return shape;
}

void OpenRgbDevices::Paint(CZentrelUSBDevice& device, size_t first,
                           std::span<const uint32_t> colours) {
    DeviceCore& core = device.Core();
    for (size_t i = 0; i < colours.size() && first + i < LedCount(device); ++i) {
        const size_t led = first + i;
        const int at = IsKeyboard(device) ? device.LedFrameIndex(led) : static_cast<int>(led);
        if (at >= 0 && static_cast<size_t>(at) < core.LedCount()) {
            const uint32_t colour = colours[i];
            core.SetLed(at, LedEntry{openrgb::SdkRed(colour), openrgb::SdkGreen(colour),
                                     openrgb::SdkBlue(colour), 255});
        }
    }
    if (core.HostLightControl()) {
        core.SendFrame(core.FrameCopy());
    }
}

void OpenRgbDevices::UpdateLeds(uint32_t index, std::span<const uint32_t> colours) {
    if (CZentrelUSBDevice* device = Device(index)) {
        SetCustomMode(index);
        Paint(*device, 0, colours);
    }
}

void OpenRgbDevices::UpdateZoneLeds(uint32_t index, uint32_t, std::span<const uint32_t> colours) {
    UpdateLeds(index, colours);  // each device has one zone, from LED 0
}

void OpenRgbDevices::UpdateSingleLed(uint32_t index, uint32_t led, uint32_t colour) {
    if (CZentrelUSBDevice* device = Device(index)) {
        SetCustomMode(index);
        Paint(*device, led, std::span<const uint32_t>(&colour, 1));
    }
}

void OpenRgbDevices::SetCustomMode(uint32_t index) {
    CZentrelUSBDevice* device = Device(index);
    if (device == nullptr || m_direct.count(device) != 0) {
        return;
    }
    device->SetSynchronised(false);
    if (IsKeyboard(*device)) {
        // The keyboard shows streamed frames in its host-driven mode only.
        profiles::LightSetting setting = device->CurrentLightSetting();
        m_before[device] = setting;
        setting.mode = KeyboardLightEngine::kHostColourMode;
        device->ApplyLightSetting(setting);
    }
    device->Core().HoldFrame(true);
    m_direct.insert(device);
}

void OpenRgbDevices::Release(CZentrelUSBDevice& device) {
    if (m_direct.erase(&device) == 0) {
        return;
    }
    device.Core().HoldFrame(false);
    if (const auto before = m_before.find(&device); before != m_before.end()) {
        device.ApplyLightSetting(before->second);
        m_before.erase(before);
    }
}

void OpenRgbDevices::ResendFrames() {
    for (CZentrelUSBDevice* device : Devices()) {
        if (m_direct.count(device) != 0 && device->Core().HostLightControl()) {
            device->Core().SendFrame(device->Core().FrameCopy());
        }
    }
}

void OpenRgbDevices::ReleaseAll() {
    for (CZentrelUSBDevice* device : Devices()) {
        Release(*device);
    }
    m_direct.clear();
    m_before.clear();
}

void OpenRgbDevices::UpdateMode(uint32_t index, uint32_t mode, const SdkMode& data, bool) {
    CZentrelUSBDevice* device = Device(index);
    if (device == nullptr) {
        return;
    }
    if (mode == 0 || data.value == kDirectValue) {
        SetCustomMode(index);
        return;
    }
    const DefaultNameLists* names = NamesOf(*device);
    if (data.value < 0 || static_cast<size_t>(data.value) >= names->EffectNames().size()) {
        return;
    }
    m_before.erase(device);
    Release(*device);
    profiles::LightSetting setting = device->CurrentLightSetting();
    setting.mode = static_cast<uint8_t>(data.value);
    setting.speed = static_cast<uint8_t>(std::min<uint32_t>(data.speed, kMaxLevel));
    setting.brightness = static_cast<uint8_t>(std::min<uint32_t>(data.brightness, kMaxLevel));
    setting.direction = data.direction != 0 ? 1 : 0;
    setting.multiColor = data.colorMode == openrgb::kColorModeRandom ? 1 : 0;
    if (!data.colors.empty()) {
        setting.red = openrgb::SdkRed(data.colors[0]);
        setting.green = openrgb::SdkGreen(data.colors[0]);
        setting.blue = openrgb::SdkBlue(data.colors[0]);
    }
    device->SetSynchronised(false);
    if (device->LightPage() != nullptr) {
        device->LightPage()->ShowSetting(setting);
    }
    device->ApplyLightSetting(setting);
}

}  // namespace kx520
