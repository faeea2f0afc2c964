#include "audiolink/AudioDaemonThread.h"

#include <algorithm>

#include "platform/DebugTrace.h"

namespace kx520::audiolink {

AudioDaemonThread::AudioDaemonThread(Hooks hooks, std::chrono::milliseconds check)
    : m_hooks(std::move(hooks)), m_check(check) {}

AudioDaemonThread::~AudioDaemonThread() {
    Stop();
}

void AudioDaemonThread::Start() {
    if (m_thread.joinable()) {
        return;
    }
    m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void AudioDaemonThread::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    m_thread.request_stop();
    m_thread.join();
}

uint64_t AudioDaemonThread::Launches() const {
    std::lock_guard guard(m_lock);
    return m_launches;
}

std::chrono::milliseconds AudioDaemonThread::PauseAfter(std::chrono::milliseconds check,
                                                        unsigned fruitless) {
    const unsigned doublings = std::min(fruitless, 16u);
    return std::min(check * (1u << doublings), std::max(check, kLongestPause));
}

std::chrono::milliseconds AudioDaemonThread::Pause() const {
    std::lock_guard guard(m_lock);
    return PauseAfter(m_check, m_fruitless);
}

bool AudioDaemonThread::Wait(std::stop_token& stop, std::chrono::milliseconds time) {
    std::unique_lock guard(m_lock);
    m_wake.wait_for(guard, stop, time, [] { return false; });
    return !stop.stop_requested();
}

void AudioDaemonThread::Run(std::stop_token stop) {
    bool launchedLast = false;
    while (Wait(stop, Pause())) {
        const bool running = m_hooks.running();
        {
            std::lock_guard guard(m_lock);
            if (running) {
                m_fruitless = 0;
            } else if (launchedLast) {
                ++m_fruitless;
            }
        }
        launchedLast = !running;
        if (running) {
            continue;
        }
        m_hooks.launch();
        {
            std::lock_guard guard(m_lock);
            ++m_launches;
        }
        if (!Wait(stop, m_check / 2)) {
            break;
        }
        m_hooks.connect();
    }
    DebugTrace("AudioDaemonThreadPrc stop");
}

}  // namespace kx520::audiolink
