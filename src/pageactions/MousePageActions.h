#pragma once

namespace kx520 {

class AppWindow;
class CZentrelMouseDevice;
class CZentrelUSBDevice;
class NotificationRouter;
class SettingsStore;

// The rows of the mouse page's sensitivity stages, for the current device
// when it is a mouse, and its reference DPI, kept in the user's settings.
class MousePageActions {
public:
    MousePageActions(AppWindow& window, SettingsStore& settings) : m_window(window), m_settings(settings) {}

    void AddRoutes(NotificationRouter& routes);
    // A mouse page built shows the reference DPI kept.
    void PageBuilt(CZentrelUSBDevice& device);

private:
    CZentrelMouseDevice* Mouse() const;
    void AddReferenceRoutes(NotificationRouter& routes);
    // Every mouse page shows `dpi`; the settings keep it.
    void TakeReference(int dpi);

    AppWindow& m_window;
    SettingsStore& m_settings;
};

}  // namespace kx520
