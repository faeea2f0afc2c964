#include "app/AudioCaptureLink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <span>

#include "app/CMainWnd.h"
#include "appwindow/NotificationRouter.h"
#include "audiolink/AudioDaemonThread.h"
#include "audiolink/AudioRecordProtocol.h"
#include "controls/CSliderUI.h"
#include "customcontrols/CAudioRecordUI.h"
#include "deviceui/CZentrelUSBDevice.h"
#include "pages/CLightControlUI.h"
#include "platform/DataFolders.h"
#include "platform/DebugTrace.h"
#include "platform/LittleEndian.h"
#include "ui/CPaintManagerUI.h"

#ifndef KX520_INSTALL_LIBEXECDIR
#define KX520_INSTALL_LIBEXECDIR "/usr/local/libexec"
#endif
#ifndef KX520_RELATIVE_LIBEXECDIR
#define KX520_RELATIVE_LIBEXECDIR "libexec"
#endif

namespace kx520 {

namespace {

// How long the program gets to answer what is waited for.
constexpr int kStyleAnswerMs = 1500;
constexpr int kExitAnswerMs = 500;
constexpr int kStatusAnswerMs = 300;

QDBusMessage CallOnProgram(const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(audiolink::kService), QLatin1String(audiolink::kPath),
        QLatin1String(audiolink::kInterface), QLatin1String(method));
    call.setAutoStartService(false);
    return call;
}

}  // namespace

AudioCaptureLink::AudioCaptureLink(CMainWnd& window)
    : m_window(window),
      m_file(UserDataFolder() + audiolink::AudioStyleFile::kFileName,
             ShippedDataFolder("DefaultData") + "/" + audiolink::AudioStyleFile::kFileName) {}

AudioCaptureLink::~AudioCaptureLink() {
    if (m_daemon) {
        m_daemon->Stop();
    }
}

QString AudioCaptureLink::ProgramPath() {
    // A packager's or a test's own program.
    const QString chosen = qEnvironmentVariable("KX520_AUDIORECORD");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    const QString folder = QString::fromStdString(ExecutableFolder());
    const QString name = QLatin1String(audiolink::kProgram);
    for (const QString& candidate :
         {folder + QLatin1Char('/') + name,
          folder + QStringLiteral("/../%1/kx520/").arg(QLatin1String(KX520_RELATIVE_LIBEXECDIR)) +
              name}) {
        if (QFileInfo(candidate).isFile()) {
            return QFileInfo(candidate).absoluteFilePath();
        }
    }
    return QStringLiteral("%1/kx520/").arg(QLatin1String(KX520_INSTALL_LIBEXECDIR)) + name;
}

void AudioCaptureLink::AddRoutes(NotificationRouter& routes) {
    static constexpr std::array<const char*, 3> kSliders{"R_light_slider", "G_light_slider",
                                                         "B_light_slider"};
    static constexpr std::array<const char*, 3> kLabels{"R_light_label", "G_light_label",
                                                        "B_light_label"};
    static constexpr std::array<char, 3> kLetters{'R', 'G', 'B'};
    for (int component = 0; component < 3; ++component) {
        routes.Add(
            {ui::notify::kValueChanged, kSliders[component], NameMatch::CaseInsensitive,
             [this, component](const ui::Notification& notification, int) {
                 const auto* slider = dynamic_cast<const ui::CSliderUI*>(notification.sender);
                 if (slider == nullptr) {
                     return;
                 }
                 const int value = slider->GetValue();
                 SendSlider(component, value);
                 // The label beside it, on the page the slider is on.
                 const ui::CControlUI* page = slider;
                 while (page != nullptr && dynamic_cast<const CLightControlUI*>(page) == nullptr) {
                     page = dynamic_cast<const ui::CControlUI*>(page->parentWidget());
                 }
                 if (ui::CControlUI* label = ui::CPaintManagerUI::FindSubControlByName(
                         page != nullptr ? page : slider, QLatin1String(kLabels[component]))) {
                     label->SetText(
                         QStringLiteral("%1 %2").arg(QLatin1Char(kLetters[component])).arg(value));
                 }
             }});
    }
}

void AudioCaptureLink::Start() {
    if (m_started) {
        return;
    }
    m_started = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // The program and the window find each other on the bus only.
        DebugTrace("no session bus: the audio-capture program is not started");
        return;
    }
    m_watcher = new QDBusServiceWatcher(QLatin1String(audiolink::kService), bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        SetRunning(true);
        Connect();
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { SetRunning(false); });
    audiolink::AudioDaemonThread::Hooks hooks;
    hooks.running = [this] { return m_running.load(); };
    hooks.launch = [this] {
        QMetaObject::invokeMethod(
            this, [this] { Launch(); }, Qt::QueuedConnection);
    };
    hooks.connect = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_known) {
                    Connect();
                }
            },
            Qt::QueuedConnection);
    };
    m_daemon = std::make_unique<audiolink::AudioDaemonThread>(std::move(hooks));
    // Asked without waiting: a program already there is connected, else one
    // is launched.
    auto* owner =
        new QDBusPendingCallWatcher(bus.interface()->asyncCall(QStringLiteral("NameHasOwner"),
                                                               QLatin1String(audiolink::kService)),
                                    this);
    connect(owner, &QDBusPendingCallWatcher::finished, this, [this, owner] {
        const QDBusPendingReply<bool> reply = *owner;
        owner->deleteLater();
        SetRunning(reply.isValid() && reply.value());
        if (m_running) {
            Connect();
        } else {
            Launch();
        }
    });
    m_daemon->Start();
}

void AudioCaptureLink::SetRunning(bool running) {
    m_running = running;
    if (!running) {
        m_known = false;
    }
}

bool AudioCaptureLink::Launch() {
    ++m_launches;
    const QString program = ProgramPath();
    const QFileInfo file(program);
    if (file.isFile() && file.isExecutable() &&
        QProcess::startDetached(program, {}, file.absolutePath())) {
        return true;
    }
    DebugTrace("Record open failed! " + program.toStdString());
    if (!m_failureShown) {
        // Once a run, never from inside what launched it, and only once the
        // window is shown: a box under a window that shows later hides.
        m_failureShown = true;
        const auto tell = [this] { m_window.Ask(QStringLiteral("message_record_open_failed"), 0); };
        if (m_window.FirstPassShown()) {
            QTimer::singleShot(0, this, tell);
        } else {
            connect(
                &m_window, &CMainWnd::shownAfterFirstPass, this, tell,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        }
    }
    return false;
}

void AudioCaptureLink::Command(uint code, qint64 value) {
    QDBusMessage call = CallOnProgram("Command");
    call << code << static_cast<qlonglong>(value);
    // Sent in order on one connection, without waiting for the answers.
    QDBusConnection::sessionBus().send(call);
}

void AudioCaptureLink::Connect() {
    if (!m_running) {
        m_known = false;
        return;
    }
    Command(static_cast<uint>(audiolink::Command::kApplicationThere),
            QCoreApplication::applicationPid());
    Command(static_cast<uint>(audiolink::Command::kForgetPrevious), 0);
    Command(static_cast<uint>(audiolink::Command::kStart), 0);
    m_known = true;
    // A program started again has none of the style or the sliders: it
    // gets them each time.
    SendAudioStyle(m_styles);
    for (int component = 0; component < 3; ++component) {
        if (m_sliders[component]) {
            SendSlider(component, *m_sliders[component]);
        }
    }
}

void AudioCaptureLink::Stop() {
    if (m_daemon) {
        m_daemon->Stop();
    }
    if (!m_running) {
        return;
    }
    Command(static_cast<uint>(audiolink::Command::kStop), 0);
    Command(static_cast<uint>(audiolink::Command::kReleaseServer), 0);
    QDBusMessage call = CallOnProgram("Command");
    call << static_cast<uint>(audiolink::Command::kExit) << qlonglong(0);
    // Waited for briefly, so the three leave before this connection closes.
    QDBusConnection::sessionBus().call(call, QDBus::Block, kExitAnswerMs);
    m_known = false;
}

void AudioCaptureLink::LoadAudioFile(bool send) {
    m_file.Load();
    m_styles = audiolink::AudioStyleSet::Parse(m_file.Device());
    if (send) {
        SendAudioStyle(m_styles);
    }
}

void AudioCaptureLink::SendAudioStyle(const audiolink::AudioStyleSet& styles) {
    m_styles = styles;
    if (!m_known) {
        return;
    }
    const auto block = styles.StyleBlock();
    QDBusMessage call = CallOnProgram("CopyData");
    call << static_cast<uint>(audiolink::kCopyStyle)
         << QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size()));
    QDBusConnection::sessionBus().asyncCall(call, kStyleAnswerMs);
    DebugTrace("2222222222");
}

void AudioCaptureLink::TakeStyles(const audiolink::AudioStyleSet& styles) {
    SendAudioStyle(styles);
    if (!m_file.Save(styles)) {
        DebugTrace("AudioFile.json could not be written");
    }
}

namespace {

QString StyleError(const QString& why) {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("error"), why}}).toJson(QJsonDocument::Compact));
}

// A style's number as scripts give it (1-4); nothing otherwise.
std::optional<int> StyleNumber(const QString& text) {
    bool number = false;
    const int value = text.toInt(&number);
    return number && value >= 1 && value <= audiolink::AudioStyleSet::kStyles ? std::optional<int>(value - 1)
                                                                              : std::nullopt;
}

}  // namespace

QString AudioCaptureLink::StyleCommand(const QStringList& args) {
    audiolink::AudioStyleSet set = m_styles;
    const QString verb = args.value(0);
    if (verb == QLatin1String("select") && args.size() == 2) {
        const auto style = StyleNumber(args[1]);
        if (!style) {
            return StyleError(QStringLiteral("a style is 1 to 4"));
        }
        set.selected = static_cast<uint8_t>(*style);
        TakeStyles(set);
    } else if (verb == QLatin1String("set") && args.size() >= 2 && args.size() % 2 == 0) {
        const auto style = StyleNumber(args[1]);
        if (!style) {
            return StyleError(QStringLiteral("a style is 1 to 4"));
        }
        auto& values = set.parameters[static_cast<size_t>(*style)];
        for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
            const QString& option = args[i];
            const QString& value = args[i + 1];
            if (option == QLatin1String("--name")) {
                if (value.isEmpty() || value.size() > 32) {
                    return StyleError(QStringLiteral("a name is 1 to 32 characters"));
                }
                set.names[static_cast<size_t>(*style)] = value.toStdString();
                continue;
            }
            const int component = option == QLatin1String("--r") ? 0 : option == QLatin1String("--g") ? 1
                                  : option == QLatin1String("--b")   ? 2
                                                                     : -1;
            bool number = false;
            const int amount = value.toInt(&number);
            if (component < 0 || !number || amount < 0 || amount > 9) {
                return StyleError(QStringLiteral("set takes --r, --g and --b from 0 to 9 and --name TEXT"));
            }
            values[static_cast<size_t>(component)] = static_cast<uint8_t>(amount);
        }
        TakeStyles(set);
    } else if (args != QStringList{QStringLiteral("show")}) {
        return StyleError(QStringLiteral("audio-style takes show, select N or set N [--r V] [--g V] [--b V] [--name TEXT]"));
    }
    QJsonArray styles;
    for (int i = 0; i < audiolink::AudioStyleSet::kStyles; ++i) {
        const auto& values = m_styles.parameters[static_cast<size_t>(i)];
        styles.append(QJsonObject{{QStringLiteral("number"), i + 1},
                                  {QStringLiteral("name"), QString::fromStdString(m_styles.names[static_cast<size_t>(i)])},
                                  {QStringLiteral("values"), QJsonArray{values[0], values[1], values[2]}}});
    }
    const QJsonObject answer{{QStringLiteral("selected"), m_styles.selected + 1}, {QStringLiteral("styles"), styles}};
    return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

void AudioCaptureLink::SendSlider(int component, int value) {
    if (component < 0 || component > 2) {
        return;
    }
    m_sliders[component] = value;
    if (!m_known) {
        return;
    }
    Command(static_cast<uint>(audiolink::Command::kRed) + static_cast<uint>(component), value);
}

bool AudioCaptureLink::AcceptCopyData(quint32 kind, const QByteArray& data,
                                      CZentrelUSBDevice* keyboard) {
    if (!m_buffers.Accept(kind, data.constData(), static_cast<size_t>(data.size()))) {
        return false;
    }
    if (kind == AudioCopyData::kSpectrum) {
        ++m_frames;
        const auto now = std::chrono::steady_clock::now();
        m_recentFrames.push_back(now);
        while (now - m_recentFrames.front() > std::chrono::seconds(1)) {
            m_recentFrames.pop_front();
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_buffers.Spectrum().data());
        ShowLevels(keyboard, bytes);
        const auto bands =
            m_spectrum.Take(std::span<const uint8_t>(bytes, SpectrumBands::kFrameBytes));
        if (bands) {
            m_lastBands = bands;
            m_recentBands.emplace_back(now, *bands);
            while (now - m_recentBands.front().first > std::chrono::seconds(1)) {
                m_recentBands.pop_front();
            }
            ++m_bandUpdates;
            if (keyboard != nullptr) {
                keyboard->SetAudioBands(bands->data(), bands->size());
            }
        }
        return true;
    }
    // The music state: six 32-bit values at its start.
    std::array<int, audiolink::kMusicStateValues> values{};
    std::memcpy(values.data(), m_buffers.State().data(), sizeof values);
    if (keyboard != nullptr) {
        keyboard->SetHostValues(values.data(), values.size());
    }
    return true;
}

void AudioCaptureLink::ShowLevels(CZentrelUSBDevice* keyboard, const uint8_t* frame) {
    constexpr auto kLevelsPeriod = std::chrono::milliseconds(33);
    const auto now = std::chrono::steady_clock::now();
    if (keyboard == nullptr || now - m_levelsShown < kLevelsPeriod) {
        return;
    }
    auto* levels = dynamic_cast<CAudioRecordUI*>(
        ui::CPaintManagerUI::FindSubControlByName(keyboard, QStringLiteral("music_levels")));
    if (levels == nullptr || !levels->isVisible()) {
        return;
    }
    m_levelsShown = now;
    std::array<uint32_t, SpectrumBands::kFrameBytes / 4> values{};
    const std::span<const uint8_t> bytes(frame, SpectrumBands::kFrameBytes);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = GetU32LE(bytes, 4 * i);
    }
    levels->ShowSpectrum(values);
}

void AudioCaptureLink::MusicJson(std::function<void(const QString&)> reply) {
    QJsonObject music;
    music[QStringLiteral("program")] = ProgramPath();
    music[QStringLiteral("running")] = m_running.load();
    music[QStringLiteral("connected")] = m_known;
    music[QStringLiteral("launches")] = static_cast<qint64>(m_launches);
    const auto now = std::chrono::steady_clock::now();
    qint64 recent = 0;
    for (const auto& at : m_recentFrames) {
        recent += now - at <= std::chrono::seconds(1) ? 1 : 0;
    }
    music[QStringLiteral("framesReceived")] = static_cast<qint64>(m_frames);
    music[QStringLiteral("framesLastSecond")] = recent;
    music[QStringLiteral("bandUpdates")] = static_cast<qint64>(m_bandUpdates);
    if (m_lastBands) {
        QJsonArray bands;
        for (int32_t level : *m_lastBands) {
            bands.append(level);
        }
        music[QStringLiteral("bands")] = bands;
    } else {
        music[QStringLiteral("bands")] = QJsonValue::Null;
    }
    std::array<int32_t, SpectrumBands::kBands> peaks{};
    for (const auto& [at, bands] : m_recentBands) {
        if (now - at <= std::chrono::seconds(1)) {
            for (size_t i = 0; i < peaks.size(); ++i) {
                peaks[i] = std::max(peaks[i], bands[i]);
            }
        }
    }
    QJsonArray peakArray;
    for (int32_t level : peaks) {
        peakArray.append(level);
    }
    music[QStringLiteral("peaks")] = peakArray;
    auto answer = [music, reply](const QJsonValue& capture) mutable {
        music[QStringLiteral("capture")] = capture;
        reply(QString::fromUtf8(QJsonDocument(music).toJson(QJsonDocument::Compact)));
    };
    if (!m_running) {
        answer(QJsonValue::Null);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(CallOnProgram("Status"), kStatusAnswerMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answer]() mutable {
        const QDBusMessage message = watcher->reply();
        QJsonValue capture = QJsonValue::Null;
        if (message.type() == QDBusMessage::ReplyMessage && !message.arguments().isEmpty()) {
            const QJsonDocument status =
                QJsonDocument::fromJson(message.arguments().constFirst().toString().toUtf8());
            if (status.isObject()) {
                capture = status.object();
            }
        }
        answer(capture);
        watcher->deleteLater();
    });
}

}  // namespace kx520
