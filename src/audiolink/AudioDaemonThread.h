#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kx520::audiolink {

// Keeps the audio-capture program running: once a second it asks whether
// the program is there and, when it is not, launches it, waits half a
// second and connects to it. Launch and connect are the owner's (they go
// to the UI thread); a program that never shows up after a launch is tried
// less and less often (up to once a minute), so a capture that cannot run
// never turns into a storm of starts.
class AudioDaemonThread {
public:
    static constexpr std::chrono::milliseconds kCheck{1000};
    static constexpr std::chrono::milliseconds kLongestPause{60000};

    struct Hooks {
        std::function<bool()> running;  // called on the thread
        std::function<void()> launch;
        std::function<void()> connect;
    };

    // `check`: the pause between looks (tests shorten it).
    explicit AudioDaemonThread(Hooks hooks, std::chrono::milliseconds check = kCheck);
    ~AudioDaemonThread();
    AudioDaemonThread(const AudioDaemonThread&) = delete;
    AudioDaemonThread& operator=(const AudioDaemonThread&) = delete;

    void Start();
    // Ends the thread ("AudioDaemonThreadPrc stop") and waits for it; its
    // waits wake at once.
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    uint64_t Launches() const;
    // The pause before the next look: the check, longer after launches that
    // brought no program.
    std::chrono::milliseconds Pause() const;
    // The pause after `fruitless` launches in a row that brought no program:
    // doubled each time, at most kLongestPause (or `check` if longer).
    static std::chrono::milliseconds PauseAfter(std::chrono::milliseconds check,
                                                unsigned fruitless);

private:
    void Run(std::stop_token stop);
    // False when a stop came during the wait.
    bool Wait(std::stop_token& stop, std::chrono::milliseconds time);

    Hooks m_hooks;
    std::chrono::milliseconds m_check;
    mutable std::mutex m_lock;
    std::condition_variable_any m_wake;
    uint64_t m_launches = 0;
    // Launches in a row after which the program was still missing.
    unsigned m_fruitless = 0;
    std::jthread m_thread;
};

}  // namespace kx520::audiolink
