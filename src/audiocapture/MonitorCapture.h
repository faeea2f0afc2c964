#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

struct pa_mainloop;

namespace kx520::capture {

// Records what the user hears: the monitor of the sound server's default
// output (PulseAudio, or PipeWire's pulse server), as mono 32-bit float
// samples in pieces of about 10 ms, on a thread of its own. It follows the
// default output when the user changes it, and when there is no server, or
// the server goes away, it tries again every second.
class MonitorCapture {
public:
    static constexpr unsigned kSampleRate = 44100;
    static constexpr unsigned kPieceSamples = kSampleRate / 100;

    using Samples = std::function<void(std::span<const float>)>;

    struct Status {
        bool running = false;    // Start()ed and not stopped
        bool connected = false;  // to a sound server
        std::string server;      // its name and version
        std::string source;      // the monitor recorded, "" when none
        uint64_t connections = 0;
        uint64_t samples = 0;
    };

    // `samples` is called on the capture thread.
    explicit MonitorCapture(Samples samples);
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture&) = delete;
    MonitorCapture& operator=(const MonitorCapture&) = delete;

    // Starts recording unless it runs.
    void Start();
    // Ends recording and lets go of the server; returns once the thread ended.
    void Stop();
    Status CurrentStatus() const;

private:
    struct Session;
    void Run();
    // One connection to the server, until it is lost or a stop is asked.
    void RunConnection();
    void WaitBeforeRetry();
    void SetStatus(const std::function<void(Status&)>& change);

    Samples m_samples;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;  // m_loop, m_status
    std::condition_variable m_wake;
    pa_mainloop* m_loop = nullptr;
    Status m_status;
};

}  // namespace kx520::capture
