#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audiolink/AudioDaemonThread.h"

namespace kx520::audiolink {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

struct Fake {
    std::atomic<bool> running{false};
    std::atomic<int> launches{0};
    std::atomic<int> connects{0};
    // Launching makes the program appear when it can start.
    bool canStart = true;

    AudioDaemonThread::Hooks Hooks() {
        return {[this] { return running.load(); },
                [this] {
                    ++launches;
                    running = canStart;
                },
                [this] { ++connects; }};
    }
};

TEST(AudioDaemonThread, AMissingProgramIsLaunchedThenConnectedAndARunningOneLeftAlone) {
    Fake fake;
    AudioDaemonThread daemon(fake.Hooks(), 5ms);
    daemon.Start();
    ASSERT_TRUE(Eventually([&] { return fake.connects >= 1; }));
    std::this_thread::sleep_for(50ms);
    daemon.Stop();
    EXPECT_EQ(fake.launches, 1);
    EXPECT_EQ(fake.connects, 1);
    EXPECT_EQ(daemon.Launches(), 1u);
    // Killed: back at the next look.
    fake.running = false;
    AudioDaemonThread again(fake.Hooks(), 5ms);
    again.Start();
    EXPECT_TRUE(Eventually([&] { return fake.launches == 2 && fake.connects == 2; }));
}

TEST(AudioDaemonThread, AProgramThatNeverAppearsIsTriedLessAndLessOften) {
    Fake fake;
    fake.canStart = false;
    AudioDaemonThread daemon(fake.Hooks(), 2ms);
    EXPECT_EQ(daemon.Pause(), 2ms);
    daemon.Start();
    ASSERT_TRUE(Eventually([&] { return fake.launches >= 4; }));
    EXPECT_GE(daemon.Pause(), 8ms);
    // Once it shows up the pause is short again.
    fake.running = true;
    EXPECT_TRUE(Eventually([&] { return daemon.Pause() == 2ms; }));
    daemon.Stop();
    EXPECT_FALSE(daemon.Running());
}

TEST(AudioDaemonThread, ThePauseDoublesAfterEachFruitlessLaunchUpToAMinute) {
    struct Case {
        std::chrono::milliseconds check;
        unsigned fruitless;
        std::chrono::milliseconds pause;
    };
    for (const Case& c :
         {Case{1000ms, 0, 1000ms}, Case{1000ms, 1, 2000ms}, Case{1000ms, 5, 32000ms},
          Case{1000ms, 6, 60000ms}, Case{1000ms, 4000000000u, 60000ms}, Case{2ms, 3, 16ms},
          Case{std::chrono::hours(1), 2, std::chrono::hours(1)}}) {
        EXPECT_EQ(AudioDaemonThread::PauseAfter(c.check, c.fruitless), c.pause) << c.fruitless;
    }
}

TEST(AudioDaemonThread, StopEndsItAtOnceWhateverItWaitsFor) {
    Fake fake;
    fake.running = true;
    AudioDaemonThread daemon(fake.Hooks(), std::chrono::hours(1));
    daemon.Start();
    daemon.Stop();  // would hang for an hour if the wait did not wake
    EXPECT_FALSE(daemon.Running());
    EXPECT_EQ(fake.launches, 0);
}

}  // namespace
}  // namespace kx520::audiolink
