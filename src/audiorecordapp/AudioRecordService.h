#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

#include "audiocapture/MonitorCapture.h"
#include "audiocapture/SpectrumStream.h"

namespace kx520 {

// kx520-audiorecord on the session bus (org.kx520.AudioRecord): it takes
// the application's commands and style block, records the default output's
// monitor while started, and calls the application's CopyData with a
// spectrum frame every 10 ms of sound (and the music state once the R/G/B
// sliders were set). See docs/audio-capture.md.
class AudioRecordService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kx520.AudioRecord")

public:
    // Where frames go: the application's CopyData, or a test's.
    using Deliver = std::function<void(uint kind, const QByteArray& data)>;

    explicit AudioRecordService(Deliver deliver, QObject* parent = nullptr);
    ~AudioRecordService() override;

    // Calls the application's CopyData on `bus` without waiting for its answer.
    static Deliver ToApplication(QDBusConnection bus);
    // Samples as the monitor hands them (on the capture thread, or a test's).
    void Hear(std::span<const float> samples);
    bool Sending() const;

public slots:
    // AudioRecordCommandMessage: false for a code it does not know.
    Q_SCRIPTABLE bool Command(uint code, qlonglong value);
    // The style block (kind 10, 40 bytes); anything else is refused.
    Q_SCRIPTABLE bool CopyData(uint kind, const QByteArray& data);
    // JSON: capturing, sound server, source, frames and their rate, ...
    Q_SCRIPTABLE QString Status();

signals:
    // Command 5: the program is to end.
    void exitRequested();

private:
    void SetSending(bool sending);

    Deliver m_deliver;
    mutable std::mutex m_mutex;  // the stream and what the capture thread reads
    capture::SpectrumStream m_stream;
    bool m_sending = false;
    qlonglong m_applicationPid = 0;
    std::deque<std::chrono::steady_clock::time_point> m_recentFrames;
    uint64_t m_commands = 0;
    // Last, so its thread ends before what it feeds goes.
    std::unique_ptr<capture::MonitorCapture> m_capture;
};

}  // namespace kx520
