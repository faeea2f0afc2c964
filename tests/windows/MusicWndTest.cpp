// The audio-style window on the move between monitors.
#include <gtest/gtest.h>

#include <QScreen>

#include "windows/MusicWnd.h"

namespace kx520 {
namespace {

// The audio-style window moved to another monitor takes that monitor's DPI
// (here the test screen's, under the 144 rule).
class MovedMusicWnd : public MusicWnd {
public:
    using MusicWnd::ScreenChanged;
};

TEST(AudioStyleWindow, OnAnotherMonitorItTakesThatMonitorsDpi) {
    MovedMusicWnd window;
    ASSERT_TRUE(window.Create());
    window.show();
    const int monitor = ui::WindowImplBase::MonitorDpi(window.screen());
    const int other = monitor == 144 ? 96 : 144;  // as the monitor it came from had
    window.SetWindowDpi(other);
    ASSERT_EQ(window.WindowDpi(), other);
    const QSize before = window.size();
    window.ScreenChanged();
    EXPECT_EQ(window.WindowDpi(), monitor);
    EXPECT_NE(window.size(), before);  // the layout took the new scale
}

}  // namespace
}  // namespace kx520
