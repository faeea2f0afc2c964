#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "openrgb/SdkSession.h"
#include "profiles/LightSetting.h"

namespace kx520 {

class AppWindow;
class CZentrelUSBDevice;
class DefaultNameLists;

// The attached devices as OpenRGB controllers, in the selector's order:
// their LEDs (the keyboard's 126 keys by name, in a 6 x 23 matrix), "Direct"
// and their own effects as modes. Direct colours are the host's: the
// device's own light loop leaves its frame to them and they are streamed
// as the device takes frames, never kept in a profile. A mode change goes
// to the device as its lighting page makes it. UI thread only.
class OpenRgbDevices : public openrgb::SdkTarget {
public:
    explicit OpenRgbDevices(AppWindow& window) : m_window(window) {}

    uint32_t ControllerCount() const override;
    std::optional<openrgb::SdkController> Controller(uint32_t index) const override;
    // Without naming a key or an effect: asked for every frame a client sends.
    std::optional<openrgb::SdkShape> Shape(uint32_t index) const override;
    void UpdateLeds(uint32_t index, std::span<const uint32_t> colours) override;
    void UpdateZoneLeds(uint32_t index, uint32_t zone, std::span<const uint32_t> colours) override;
    void UpdateSingleLed(uint32_t index, uint32_t led, uint32_t colour) override;
    void SetCustomMode(uint32_t index) override;
    void UpdateMode(uint32_t index, uint32_t mode, const openrgb::SdkMode& data,
                    bool save) override;

    // Sends each Direct device its frame again.
    void ResendFrames();
    // The last client left: every device in Direct goes back to its own effect.
    void ReleaseAll();
    // The devices a client drives directly now.
    size_t DirectCount() const { return m_direct.size(); }

private:
    std::vector<CZentrelUSBDevice*> Devices() const;
    CZentrelUSBDevice* Device(uint32_t index) const;
    // Sets the colours of the device's LEDs from `first` on and streams the frame.
    void Paint(CZentrelUSBDevice& device, size_t first, std::span<const uint32_t> colours);
    void Release(CZentrelUSBDevice& device);

    AppWindow& m_window;
    std::set<CZentrelUSBDevice*> m_direct;
    // The setting a keyboard had before Direct put it in its host-driven mode.
    std::map<CZentrelUSBDevice*, profiles::LightSetting> m_before;
};

}  // namespace kx520
