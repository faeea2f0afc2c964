// The audio-style window on the move between monitors.
#include <gtest/gtest.h>

#include <QScreen>

#include "windows/MusicWnd.h"

namespace kx520 {
namespace {

// The audio-style window moved to another monitor takes that monitor's DPI
// (here the test screen's, under the 144 rule) and stays on it.
class MovedMusicWnd : public MusicWnd {
public:
    using MusicWnd::ScreenChanged;
};

TEST(AudioStyleWindow, OnAnotherMonitorItTakesThatMonitorsDpiAndStaysOnIt) {
    MovedMusicWnd window;
    ASSERT_TRUE(window.Create());
    window.SetWindowDpi(144);
    ASSERT_EQ(window.WindowDpi(), 144);
    const QRect area = window.screen()->availableGeometry();
    window.move(area.right() - 10, area.bottom() - 10);
    window.show();
    window.ScreenChanged();
    EXPECT_EQ(window.WindowDpi(), ui::WindowImplBase::MonitorDpi(window.screen()));
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

}  // namespace
}  // namespace kx520
