#pragma once

#include <cstdint>

namespace kx520 {

class CMainWnd;

// Other programs' game events ("Game_Start", "Game_End", "Game_Kill",
// "Game_Death"): the current device shows the light mode the event names
// for five seconds after the last event, then the mode it had before the
// first one returns. Either way the device leaves synchronised lighting.
class GameEvents {
public:
    static constexpr int kTimer = 1066;
    static constexpr int kHoldMs = 5000;

    explicit GameEvents(CMainWnd& window) : m_window(window) {}

    // kind 0 remembers the current mode first (1 for mode 0 or above 20);
    // kinds 0-2 switch to `mode`; others change nothing. A mode the device
    // does not have is ignored. Timer 1066 (re)starts in every case.
    void OnGameEvent(uintptr_t kind, intptr_t mode);
    // Timer 1066: the remembered mode returns.
    void OnGameEventEnd();

private:
    CMainWnd& m_window;
};

}  // namespace kx520
