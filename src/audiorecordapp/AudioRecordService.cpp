#include "audiorecordapp/AudioRecordService.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "audiolink/AudioRecordProtocol.h"
#include "platform/LittleEndian.h"

namespace kx520 {

namespace {

constexpr const char* kApplicationService = "org.kx520.Application";
constexpr const char* kApplicationPath = "/org/kx520/Application";
constexpr const char* kApplicationInterface = "org.kx520.Application";

template <typename Value, size_t N>
QByteArray LittleEndian(const std::array<Value, N>& values) {
    std::array<uint8_t, 4 * N> bytes{};
    for (size_t i = 0; i < N; ++i) {
        PutU32LE(bytes, 4 * i, static_cast<uint32_t>(values[i]));
    }
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace

AudioRecordService::AudioRecordService(Deliver deliver, QObject* parent)
    : QObject(parent),
      m_deliver(std::move(deliver)),
      m_stream(capture::MonitorCapture::kSampleRate),
      m_capture(std::make_unique<capture::MonitorCapture>(
          [this](std::span<const float> samples) { Hear(samples); })) {}

AudioRecordService::~AudioRecordService() {
    m_capture->Stop();
}

AudioRecordService::Deliver AudioRecordService::ToApplication(QDBusConnection bus) {
    return [bus](uint kind, const QByteArray& data) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QLatin1String(kApplicationService), QLatin1String(kApplicationPath),
            QLatin1String(kApplicationInterface), QStringLiteral("CopyData"));
        call << kind << data;
        call.setAutoStartService(false);
        // Its answer is not waited for: a busy application never holds the capture.
        QDBusConnection(bus).send(call);
    };
}

void AudioRecordService::Hear(std::span<const float> samples) {
    std::vector<capture::SpectrumStream::Output> outputs;
    {
        std::lock_guard lock(m_mutex);
        if (!m_sending) {
            return;
        }
        m_stream.Feed(samples, [&outputs](const capture::SpectrumStream::Output& output) {
            outputs.push_back(output);
        });
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < outputs.size(); ++i) {
            m_recentFrames.push_back(now);
        }
        while (!m_recentFrames.empty() && now - m_recentFrames.front() > std::chrono::seconds(1)) {
            m_recentFrames.pop_front();
        }
    }
    for (const auto& output : outputs) {
        m_deliver(audiolink::kCopySpectrum, LittleEndian(output.frame));
        if (output.state) {
            m_deliver(audiolink::kCopyMusicState, LittleEndian(*output.state));
        }
    }
}

bool AudioRecordService::Sending() const {
    std::lock_guard lock(m_mutex);
    return m_sending;
}

void AudioRecordService::SetSending(bool sending) {
    {
        std::lock_guard lock(m_mutex);
        m_sending = sending;
    }
    if (sending) {
        m_capture->Start();
    } else {
        m_capture->Stop();
    }
}

bool AudioRecordService::Command(uint code, qlonglong value) {
    if (code > audiolink::kLastCommand) {
        return false;
    }
    ++m_commands;
    using audiolink::Command;
    switch (static_cast<Command>(code)) {
        case Command::kApplicationThere:
            m_applicationPid = value;
            return true;
        case Command::kStart:
            SetSending(true);
            return true;
        case Command::kStop:
        case Command::kReleaseServer:
            // Stopping lets go of the sound server too: nothing is held while idle.
            SetSending(false);
            return true;
        case Command::kForgetPrevious: {
            std::lock_guard lock(m_mutex);
            m_stream.Forget();
            return true;
        }
        case Command::kExit:
            SetSending(false);
            emit exitRequested();
            return true;
        case Command::kRed:
        case Command::kGreen:
        case Command::kBlue: {
            std::lock_guard lock(m_mutex);
            m_stream.SetSlider(static_cast<int>(code - static_cast<uint>(Command::kRed)), value);
            return true;
        }
    }
    return false;
}

bool AudioRecordService::CopyData(uint kind, const QByteArray& data) {
    if (kind != audiolink::kCopyStyle ||
        data.size() != static_cast<int>(audiolink::kStyleBlockBytes)) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    std::lock_guard lock(m_mutex);
    m_stream.SetStyle(capture::SpectrumStream::Style::FromBlock(
        std::span(bytes, static_cast<size_t>(data.size()))));
    return true;
}

QString AudioRecordService::Status() {
    const capture::MonitorCapture::Status capture = m_capture->CurrentStatus();
    QJsonObject status;
    {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        qint64 recent = 0;
        for (const auto& at : m_recentFrames) {
            recent += now - at <= std::chrono::seconds(1) ? 1 : 0;
        }
        const auto& style = m_stream.CurrentStyle();
        status[QStringLiteral("sending")] = m_sending;
        status[QStringLiteral("framesSent")] = static_cast<qint64>(m_stream.FramesSent());
        status[QStringLiteral("framesLastSecond")] = recent;
        status[QStringLiteral("quiet")] = m_stream.Quiet();
        status[QStringLiteral("loudness")] = m_stream.Loudness();
        status[QStringLiteral("style")] =
            QJsonArray{style.sensitivity, style.smoothing, style.gate};
        const auto sliders = m_stream.Sliders();
        status[QStringLiteral("sliders")] =
            sliders ? QJsonValue(QJsonArray{(*sliders)[0], (*sliders)[1], (*sliders)[2]})
                    : QJsonValue(QJsonValue::Null);
    }
    status[QStringLiteral("applicationPid")] = m_applicationPid;
    status[QStringLiteral("commands")] = static_cast<qint64>(m_commands);
    status[QStringLiteral("connected")] = capture.connected;
    status[QStringLiteral("server")] = QString::fromStdString(capture.server);
    status[QStringLiteral("source")] = QString::fromStdString(capture.source);
    status[QStringLiteral("connections")] = static_cast<qint64>(capture.connections);
    status[QStringLiteral("samples")] = static_cast<qint64>(capture.samples);
    return QString::fromUtf8(QJsonDocument(status).toJson(QJsonDocument::Compact));
}

}  // namespace kx520
