#include "app/GameEvents.h"

#include "app/CMainWnd.h"
#include "deviceui/CZentrelUSBDevice.h"
#include "pages/CLightControlUI.h"
#include "platform/DebugTrace.h"
#include "profiles/LightSetting.h"

namespace kx520 {

namespace {

// Modes above this are effects a game event's return never restores.
constexpr int kHighestRestoredMode = 20;

// The device's lighting page when `mode` is one of its effects.
CLightControlUI* PageWithMode(CZentrelUSBDevice* device, intptr_t mode) {
    CLightControlUI* page = device != nullptr ? device->LightPage() : nullptr;
    if (page == nullptr || mode < 0 || mode >= page->EffectCount()) {
        return nullptr;
    }
    return page;
}

void Show(CZentrelUSBDevice& device, CLightControlUI& page, const profiles::LightSetting& setting) {
    page.ShowSetting(setting);
    device.ApplyLightSetting(setting);
}

}  // namespace

void GameEvents::OnGameEvent(uintptr_t kind, intptr_t mode) {
    m_window.SetTimer(kTimer, kHoldMs);
    CZentrelUSBDevice* device = m_window.CurrentDevice();
    if (device == nullptr) {
        return;
    }
    device->SetSynchronised(false);
    CLightControlUI* page = PageWithMode(device, mode);
    if (page == nullptr) {
        DebugTrace("game event with a mode the device does not have: " + std::to_string(mode));
        return;
    }
    if (kind > 2) {
        return;
    }
    profiles::LightSetting setting = device->CurrentLightSetting();
    if (kind == 0) {
        setting.oldLedMode =
            setting.mode == 0 || setting.mode > kHighestRestoredMode ? 1 : setting.mode;
    }
    setting.mode = static_cast<uint8_t>(mode);
    Show(*device, *page, setting);
}

void GameEvents::OnGameEventEnd() {
    CZentrelUSBDevice* device = m_window.CurrentDevice();
    if (device == nullptr) {
        return;
    }
    device->SetSynchronised(false);
    profiles::LightSetting setting = device->CurrentLightSetting();
    CLightControlUI* page = PageWithMode(device, setting.oldLedMode);
    if (page == nullptr) {
        return;
    }
    setting.mode = setting.oldLedMode;
    Show(*device, *page, setting);
}

}  // namespace kx520
