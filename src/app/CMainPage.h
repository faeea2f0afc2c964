#pragma once

#include "ui/CNotifyPump.h"

namespace kx520 {

class CMainWnd;

// The main window's second notification pump, the virtual window
// "mainpage": the clicks, selection changes and item clicks of controls
// placed under it are taken here and need nothing done.
class CMainPage : public ui::CNotifyPump {
public:
    explicit CMainPage(CMainWnd* window);

private:
    CMainWnd* m_window;
};

}  // namespace kx520
