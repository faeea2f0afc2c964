#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "audiolink/AudioStyleSet.h"
#include "lighting/AudioCopyData.h"
#include "lighting/SpectrumBands.h"

class QDBusServiceWatcher;

namespace kx520 {

class CMainWnd;
class NotificationRouter;
class CZentrelUSBDevice;

namespace audiolink {
class AudioDaemonThread;
}

// The main window's link with its audio-capture program
// (kx520-audiorecord): launched at window initialisation and kept running
// by the daemon thread, told the window is there and to start, handed the
// selected audio style and the R/G/B sliders, told to stop when the window
// goes. Its spectrum frames and music state arrive as copy-data and feed
// the first keyboard. The program is found by its name on the session bus.
class AudioCaptureLink : public QObject {
    Q_OBJECT

public:
    explicit AudioCaptureLink(CMainWnd& window);
    ~AudioCaptureLink() override;

    // The R/G/B light sliders of the lighting page's music colours.
    void AddRoutes(NotificationRouter& routes);

    // Where the program is: KX520_AUDIORECORD when set, else beside this
    // one, else in the libexec folder.
    static QString ProgramPath();

    // Window initialisation: launch, the daemon, the styles sent.
    void Start();
    // Shutdown: the daemon ends and the program is told to stop and exit.
    void Stop();
    // Launches the program; false (and "Record open failed!" once a run)
    // when it cannot be started.
    bool Launch();
    // Tells the program the window is there, to forget its last frame and
    // to start, when it is on the bus.
    void Connect();
    bool Known() const { return m_known; }
    // Whether the program owns its name on the bus now.
    bool Running() const { return m_running.load(); }
    // "AudioFile.json" read again (its default written when missing); sent
    // to the program when `send`.
    void LoadAudioFile(bool send);
    const audiolink::AudioStyleSet& Styles() const { return m_styles; }
    audiolink::AudioStyleFile& StyleFile() { return m_file; }
    // The selected style's block to the program (it gives up after 1500 ms).
    void SendAudioStyle(const audiolink::AudioStyleSet& styles);
    // The styles the audio-style window confirmed: sent to the program and
    // written to the user's "AudioFile.json" (its other members kept).
    void TakeStyles(const audiolink::AudioStyleSet& styles);
    // The styles for scripts: "show", "select N" (1-4), "set N [--r V]
    // [--g V] [--b V] [--name TEXT]" (values 0-9), each answering the
    // styles as JSON, or {"error": why}.
    QString StyleCommand(const QStringList& args);
    // A light slider: component 0 red, 1 green, 2 blue (0-255). Kept, and
    // given again to a program started anew.
    void SendSlider(int component, int value);

    // Copy-data from the program; false for a kind or size it cannot be.
    bool AcceptCopyData(quint32 kind, const QByteArray& data, CZentrelUSBDevice* keyboard);
    // What `kx520ctl music show` prints: the program, its sound server and
    // frame rate (asked of it), frames received, the last band means and
    // each band's peak over the last second.
    // Answered through `reply` once the program told its status (it is
    // asked without waiting, for at most 300 ms).
    void MusicJson(std::function<void(const QString&)> reply);
    uint64_t Launches() const { return m_launches; }

private:
    void Command(uint code, qint64 value);
    // The keyboard page's level display, when shown, gets the frame (at
    // most 30 times a second: the eye needs no more).
    void ShowLevels(CZentrelUSBDevice* keyboard, const uint8_t* frame);
    void SetRunning(bool running);

    CMainWnd& m_window;
    audiolink::AudioStyleFile m_file;
    audiolink::AudioStyleSet m_styles;
    AudioCopyData m_buffers;
    SpectrumBands m_spectrum;
    std::optional<std::array<int32_t, SpectrumBands::kBands>> m_lastBands;
    // The band updates of the last second, for their peaks.
    std::deque<std::pair<std::chrono::steady_clock::time_point,
                         std::array<int32_t, SpectrumBands::kBands>>>
        m_recentBands;
    std::deque<std::chrono::steady_clock::time_point> m_recentFrames;
    std::chrono::steady_clock::time_point m_levelsShown;
    uint64_t m_frames = 0;
    uint64_t m_bandUpdates = 0;
    uint64_t m_launches = 0;
    std::array<std::optional<int>, 3> m_sliders{};
    bool m_known = false;
    bool m_failureShown = false;
    bool m_started = false;
    std::atomic<bool> m_running{false};
    QDBusServiceWatcher* m_watcher = nullptr;
    std::unique_ptr<audiolink::AudioDaemonThread> m_daemon;
};

}  // namespace kx520
