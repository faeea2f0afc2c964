// The application as a user starts it: time from process start to the
// window shown, resident memory once shown, and CPU share while idle for
// 30 s, with no devices and with every virtual device attached. Run it on a
// session bus of its own: dbus-run-session -- build/bin/kx520_bench_app
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PrivateSoundServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string g_kx520;

// A home of its own for a benchmark: settings, profiles and the virtual
// devices' flash left by an earlier run would change what is measured.
struct BenchHome {
    BenchHome() {
        char home[] = "/tmp/kx520-bench-XXXXXX";
        if (mkdtemp(home) != nullptr) {
            path = home;
        }
    }
    ~BenchHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
    std::string path;
};

struct RunningApp {
    pid_t pid = -1;
    Clock::time_point started;

    // In `home`, or in a fresh one of its own.
    explicit RunningApp(const std::string& simulate, bool automation = false, const BenchHome* home = nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const BenchHome& used = home != nullptr ? *home : m_ownHome.emplace();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            setenv(name, (used.path + "/" + name).c_str(), 1);
        }
        std::string option = simulate.empty() ? "" : "--simulate=" + simulate;
        std::vector<const char*> argv{g_kx520.c_str()};
        if (!option.empty()) {
            argv.push_back(option.c_str());
        }
        if (automation) {
            argv.push_back("--automation");
        }
        argv.push_back(nullptr);
        started = Clock::now();
        posix_spawn(&pid, g_kx520.c_str(), nullptr, nullptr, const_cast<char**>(argv.data()), environ);
    }
    ~RunningApp() {
        QDBusInterface(QStringLiteral("org.kx520.Application"), QStringLiteral("/org/kx520/Application"),
                       QStringLiteral("org.kx520.Application"))
            .call(QStringLiteral("Quit"));
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::optional<BenchHome> m_ownHome;  // only when no home is given
    // Milliseconds until the window showed itself; negative on time-out.
    double WaitShown() const {
        QDBusInterface app(QStringLiteral("org.kx520.Application"),
                           QStringLiteral("/org/kx520/Application"),
                           QStringLiteral("org.kx520.Application"));
        const auto deadline = started + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            const QDBusReply<QString> reply = app.call(QStringLiteral("Status"));
            if (reply.isValid() && QJsonDocument::fromJson(reply.value().toUtf8())
                                       .object()[QStringLiteral("shown_after_first_pass")]
                                       .toBool()) {
                return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }
    long ResidentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::stol(line.substr(6));
            }
        }
        return -1;
    }
    // Another process to measure (the application's helper).
    struct Process {
        pid_t pid;
        long CpuTicks() const;
        // Its share of a core over `seconds`, in percent.
        double CpuPercentOver(int seconds) const {
            const long before = CpuTicks();
            const auto start = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            return 100.0 * static_cast<double>(CpuTicks() - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) /
                   elapsed;
        }
    };
    // User + system CPU time in clock ticks.
    long CpuTicks() const { return Process{pid}.CpuTicks(); }
    static long TicksOf(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t close = text.rfind(')');
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long utime = 0;
        long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) {
                utime = std::stol(field);
            } else if (i == 15) {
                stime = std::stol(field);
            }
        }
        return utime + stime;
    }
};

long RunningApp::Process::CpuTicks() const {
    return RunningApp::TicksOf(pid);
}

// The first start in a new home (it writes every kind's first profile),
// then a start as every later day's, in the same home: that one is measured.
void StartAndIdle(benchmark::State& state, const std::string& simulate) {
    for (auto _ : state) {
        BenchHome home;
        double firstMs = -1;
        {
            RunningApp first(simulate, false, &home);
            firstMs = first.WaitShown();
        }
        RunningApp app(simulate, false, &home);
        const double shownMs = app.WaitShown();
        if (shownMs < 0) {
            state.SkipWithError("the window never showed (is a session bus there?)");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["start_to_shown_ms"] = shownMs;
        state.counters["ratio_to_100ms"] = shownMs / 100.0;
        state.counters["first_start_to_shown_ms"] = firstMs;
        state.counters["rss_MiB"] = app.ResidentKiB() / 1024.0;
        const long before = app.CpuTicks();
        const auto idleStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const double seconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
        state.counters["idle_cpu_percent"] =
            100.0 * (app.CpuTicks() - before) / sysconf(_SC_CLK_TCK) / seconds;
    }
}

// The keyboard's option as the Status call reports it; empty if none yet.
QJsonObject KeyboardOption(QDBusInterface& bus) {
    const QDBusReply<QString> reply = bus.call(QStringLiteral("Status"));
    const QJsonArray options =
        QJsonDocument::fromJson(reply.value().toUtf8()).object()[QStringLiteral("options")].toArray();
    for (const auto& option : options) {
        if (option.toObject()[QStringLiteral("kind")].toString() == QLatin1String("keyboard")) {
            return option.toObject();
        }
    }
    return {};
}

// The UI thread's time on a core in nanoseconds (schedstat: finer than the
// 10 ms ticks of stat, which a 2 % share over seconds would blur).
uint64_t UiThreadNanoseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    uint64_t running = 0;
    stat >> running;
    return running;
}

// The UI thread's share of a core over `seconds`.
double UiThreadCpuPercent(const RunningApp& app, int seconds) {
    const uint64_t before = UiThreadNanoseconds(app.pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return 100.0 * static_cast<double>(UiThreadNanoseconds(app.pid) - before) / 1e9 / elapsed;
}

// The keyboard's page with its default animated effect (Wave, streamed from
// the host), shown, then with the window minimised and hidden in the tray:
// the UI thread's share of a core, against 2 % shown and 0.3 % unseen.
void BM_App_AnimatedKeyboardPage(benchmark::State& state) {
    for (auto _ : state) {
        RunningApp app("keyboard", true);
        if (app.WaitShown() < 0) {
            state.SkipWithError("the window never showed (is a session bus there?)");
            return;
        }
        QDBusInterface bus(QStringLiteral("org.kx520.Application"), QStringLiteral("/org/kx520/Application"),
                           QStringLiteral("org.kx520.Application"));
        QDBusInterface automation(QStringLiteral("org.kx520.Application"),
                                  QStringLiteral("/org/kx520/Application"), QStringLiteral("org.kx520.Automation"));
        for (int i = 0; i < 1000 && !KeyboardOption(bus)[QStringLiteral("connected")].toBool(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the connection's reads are done
        automation.call(QStringLiteral("Act"), QStringLiteral("deng_Op_tab"), QStringLiteral("click"), QString());
        bus.call(QStringLiteral("SetLighting"), QStringLiteral("keyboard"),
                 QStringList{QStringLiteral("--mode"), QStringLiteral("1")});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double shown = UiThreadCpuPercent(app, 10);
        automation.call(QStringLiteral("Act"), QStringLiteral("minbtn"), QStringLiteral("click"), QString());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double minimised = UiThreadCpuPercent(app, 10);
        automation.call(QStringLiteral("Act"), QStringLiteral("closebtn"), QStringLiteral("click"), QString());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double inTray = UiThreadCpuPercent(app, 10);
        state.counters["shown_ui_cpu_percent"] = shown;
        state.counters["shown_ratio_to_2pct"] = shown / 2.0;
        state.counters["minimised_ui_cpu_percent"] = minimised;
        state.counters["tray_ui_cpu_percent"] = inTray;
        state.counters["unseen_ratio_to_0.3pct"] = std::max(minimised, inTray) / 0.3;
    }
}

void BM_App_NoDevices(benchmark::State& state) {
    StartAndIdle(state, "");
}
void BM_App_AllVirtualDevices(benchmark::State& state) {
    StartAndIdle(state, "all");
}
// From the plug of a keyboard until its page is there to choose (the scan's
// pass and the page's build included, as a user waits for them), and until
// the page shows what the keyboard said: its keys mapped and its light
// record read, which waits for the connect timer's 500 ms the device is
// given to settle. 100 ms is the bound for the first.
void BM_App_PlugKeyboardToPage(benchmark::State& state) {
    for (auto _ : state) {
        RunningApp app("mousepad");  // the virtual backend, without a keyboard
        if (app.WaitShown() < 0) {
            state.SkipWithError("the window never showed (is a session bus there?)");
            return;
        }
        QDBusInterface bus(QStringLiteral("org.kx520.Application"),
                           QStringLiteral("/org/kx520/Application"),
                           QStringLiteral("org.kx520.Application"));
        const auto plugged = Clock::now();
        bus.call(QStringLiteral("Simulate"), QStringList{QStringLiteral("plug"), QStringLiteral("keyboard")});
        double pageMs = -1;
        double stateMs = -1;
        while (Clock::now() - plugged < std::chrono::seconds(20) && stateMs < 0) {
            const double now = std::chrono::duration<double, std::milli>(Clock::now() - plugged).count();
            if (pageMs < 0 && KeyboardOption(bus)[QStringLiteral("shown")].toBool()) {
                pageMs = now;
            }
            const QDBusReply<QString> reply = bus.call(QStringLiteral("Device"), QStringLiteral("keyboard"));
            const QJsonObject report = QJsonDocument::fromJson(reply.value().toUtf8()).object();
            const auto keys = report[QStringLiteral("keys")].toArray();
            if (report[QStringLiteral("link")].toString() == QLatin1String("cable") && !keys.isEmpty() &&
                !keys.first().toObject()[QStringLiteral("deviceKey")].isNull()) {
                stateMs = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (pageMs < 0 || stateMs < 0) {
            state.SkipWithError("the keyboard page never showed the keyboard's state");
            return;
        }
        state.counters["plug_to_page_ms"] = pageMs;
        state.counters["ratio_to_100ms"] = pageMs / 100.0;
        state.counters["plug_to_state_ms"] = stateMs;
    }
}

// The `share` quantile of `samples` (1 the largest); 0 for none.
double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<size_t>(share * static_cast<double>(samples.size() - 1));
    return samples[at];
}

// The UI thread's longest block while a save waits for a keyboard that
// leaves three requests unanswered (about 3 s of time-outs): the longest
// Status round trip meanwhile, against a 16 ms frame.
void BM_App_SaveToSilentKeyboard(benchmark::State& state) {
    for (auto _ : state) {
        RunningApp app("keyboard");
        if (app.WaitShown() < 0) {
            state.SkipWithError("the window never showed (is a session bus there?)");
            return;
        }
        QDBusInterface bus(QStringLiteral("org.kx520.Application"), QStringLiteral("/org/kx520/Application"),
                           QStringLiteral("org.kx520.Application"));
        auto connected = [&bus] { return KeyboardOption(bus)[QStringLiteral("connected")].toBool(); };
        for (int i = 0; i < 1000 && !connected(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the connection's reads are done
        // The same round trips with nothing waiting: the machine's own noise.
        std::vector<double> idle;
        for (const auto idleStart = Clock::now(); Clock::now() - idleStart < std::chrono::seconds(2);) {
            const auto asked = Clock::now();
            bus.call(QStringLiteral("Status"));
            idle.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.counters["idle_longest_status_ms"] = Percentile(idle, 1.0);
        state.counters["idle_p99_status_ms"] = Percentile(idle, 0.99);
        bus.call(QStringLiteral("Simulate"),
                 QStringList{QStringLiteral("fault"), QStringLiteral("keyboard"), QStringLiteral("no-reply"),
                             QStringLiteral("3")});
        const auto saveStarted = Clock::now();
        std::atomic<bool> saved{false};
        std::thread saver([&saved] {
            QDBusInterface(QStringLiteral("org.kx520.Application"), QStringLiteral("/org/kx520/Application"),
                           QStringLiteral("org.kx520.Application"))
                .call(QStringLiteral("SaveKeys"), QStringLiteral("keyboard"));
            saved = true;
        });
        double longest = 0;
        double longestAt = 0;
        std::vector<double> during;
        int samples = 0;
        // Sampled on past the save's end too: what it leaves to the UI thread counts.
        std::optional<Clock::time_point> savedAt;
        while ((!savedAt || Clock::now() - *savedAt < std::chrono::seconds(2)) &&
               Clock::now() - saveStarted < std::chrono::seconds(30)) {
            if (saved && !savedAt) {
                savedAt = Clock::now();
            }
            const auto asked = Clock::now();
            bus.call(QStringLiteral("Status"));
            const double took = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
            during.push_back(took);
            if (took > longest) {
                longest = took;
                longestAt = std::chrono::duration<double, std::milli>(asked - saveStarted).count();
            }
            ++samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        saver.join();
        state.counters["save_ms"] =
            std::chrono::duration<double, std::milli>(savedAt.value_or(Clock::now()) - saveStarted).count();
        state.counters["longest_status_ms"] = longest;
        state.counters["longest_at_ms"] = longestAt;
        state.counters["p99_status_ms"] = Percentile(during, 0.99);
        state.counters["status_samples"] = samples;
        state.counters["ratio_to_16ms_frame"] = longest / 16.0;
    }
}

// --- a client of the OpenRGB SDK server -------------------------------------

// A loopback connection speaking the SDK's framing: "ORGB", device, id,
// length, then the data.
class SdkClient {
public:
    explicit SdkClient(uint16_t port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~SdkClient() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    SdkClient(const SdkClient&) = delete;
    SdkClient& operator=(const SdkClient&) = delete;
    bool Connected() const { return m_fd >= 0; }

    bool Send(uint32_t device, uint32_t id, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> packet{'O', 'R', 'G', 'B'};
        for (uint32_t word : {device, id, static_cast<uint32_t>(data.size())}) {
            Put32(packet, word);
        }
        packet.insert(packet.end(), data.begin(), data.end());
        return send(m_fd, packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size());
    }
    // The data of the next reply; empty on a closed connection.
    std::vector<uint8_t> Reply() {
        uint8_t header[16];
        if (!ReadAll(header, sizeof header)) {
            return {};
        }
        const uint32_t size = header[12] | header[13] << 8 | header[14] << 16 | uint32_t(header[15]) << 24;
        std::vector<uint8_t> data(size);
        return size <= (1u << 24) && ReadAll(data.data(), size) ? data : std::vector<uint8_t>{};
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    }

private:
    bool ReadAll(uint8_t* into, size_t size) {
        for (size_t got = 0; got < size;) {
            const ssize_t n = recv(m_fd, into + got, size - got, 0);
            if (n <= 0) {
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    }
    int m_fd = -1;
};

// The keyboard's stream packets in the trace from `offset` on that carry a
// grey near `level` (six keys' bytes in a row within 2 of it: the keyboard
// gets the colour at its brightness), with the trace's own millisecond
// stamps; `offset` moves past what was read.
std::vector<long> GreyPackets(const std::string& trace, std::streamoff& offset, uint8_t level) {
    std::ifstream in(trace);
    in.seekg(offset);
    std::vector<long> stamps;
    std::string line;
    std::streamoff read = offset;
    while (std::getline(in, line)) {
        if (in.eof()) {
            break;  // a line still being written
        }
        read = in.tellg();
        std::istringstream words(line);
        long stamp = 0;
        std::string product;
        std::string direction;
        std::string bytes;
        words >> stamp >> product >> direction >> bytes;
        if (product != "keyboard" || direction != "out" || bytes.size() < 16 || bytes.compare(6, 2, "12") != 0) {
            continue;
        }
        int run = 0;
        for (size_t at = 16; at + 2 <= bytes.size() && run < 6; at += 2) {
            const int value = std::stoi(bytes.substr(at, 2), nullptr, 16);
            run = std::abs(value - level) <= 2 ? run + 1 : 0;
        }
        if (run >= 6) {
            stamps.push_back(stamp);
        }
    }
    offset = read;
    return stamps;
}

// A client's Direct frame, every key one grey, from the SDK socket to the
// keyboard's bus (on a keyboard that takes one report per millisecond, as
// a real one does): from the send to the first packet carrying it, and to
// the last of the frame, against the 7 ms its packets need on the bus.
void BM_App_OpenRgbDirectFrameToKeyboard(benchmark::State& state) {
    BenchHome home;
    const std::string trace = home.path + "/trace";
    setenv("KX520_SIM_TRACE", trace.c_str(), 1);
    setenv("KX520_SIM_FAULTS", "keyboard:usb-timing", 1);
    RunningApp app("keyboard", false, &home);
    unsetenv("KX520_SIM_TRACE");
    unsetenv("KX520_SIM_FAULTS");
    if (app.WaitShown() < 0) {
        state.SkipWithError("the window never showed (is a session bus there?)");
        return;
    }
    QDBusInterface bus(QStringLiteral("org.kx520.Application"), QStringLiteral("/org/kx520/Application"),
                       QStringLiteral("org.kx520.Application"));
    for (int i = 0; i < 1000 && !KeyboardOption(bus)[QStringLiteral("connected")].toBool(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the connection's reads are done
    const auto port = static_cast<uint16_t>(20000 + getpid() % 20000);
    bus.call(QStringLiteral("OpenRgb"), QStringList{QStringLiteral("on"), QString::number(port)});
    SdkClient client(port);
    if (!client.Connected()) {
        state.SkipWithError("the SDK server did not listen");
        return;
    }
    std::vector<uint8_t> version;
    SdkClient::Put32(version, 4);
    client.Send(0, 40, version);
    client.Reply();
    client.Send(0, 50, {'b', 'e', 'n', 'c', 'h', 0});
    client.Send(0, 1100, {});
    std::vector<double> toFirst;
    std::vector<double> frameOnBus;
    std::streamoff offset = 0;
    uint8_t level = 0x10;
    for (auto _ : state) {
        level = static_cast<uint8_t>(level == 0xF0 ? 0x10 : level + 0x08);
        std::vector<uint8_t> leds;
        SdkClient::Put32(leds, 4 + 2 + 126 * 4);
        leds.push_back(126);
        leds.push_back(0);
        for (int key = 0; key < 126; ++key) {
            SdkClient::Put32(leds, level | level << 8 | uint32_t(level) << 16);
        }
        GreyPackets(trace, offset, level);  // what came before
        const auto sent = Clock::now();
        client.Send(0, 1050, leds);
        std::vector<long> stamps;
        double first = -1;
        while (Clock::now() - sent < std::chrono::seconds(2)) {
            const std::vector<long> more = GreyPackets(trace, offset, level);
            if (first < 0 && !more.empty()) {
                first = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            }
            stamps.insert(stamps.end(), more.begin(), more.end());
            if (first >= 0 && Clock::now() - sent > std::chrono::milliseconds(150)) {
                break;  // the frame and the re-sends that keep it have come
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (first < 0) {
            state.SkipWithError("no frame of the client's colour reached the keyboard");
            return;
        }
        toFirst.push_back(first);
        // The frame's packets go out together; the re-sends come 250 ms later.
        long last = stamps.front();
        for (long stamp : stamps) {
            if (stamp - stamps.front() < 50) {
                last = std::max(last, stamp);
            }
        }
        frameOnBus.push_back(static_cast<double>(last - stamps.front()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    constexpr double kFrameBusMs = 7.0;
    const double p50 = Percentile(toFirst, 0.5);
    state.counters["send_to_first_packet_p50_ms"] = p50;
    state.counters["send_to_first_packet_p99_ms"] = Percentile(toFirst, 0.99);
    state.counters["frame_first_to_last_packet_ms"] = Percentile(frameOnBus, 0.5);
    state.counters["send_to_frame_end_over_7ms_bus"] = (p50 + Percentile(frameOnBus, 0.5)) / kFrameBusMs;
}

// The capture program beside the application, on a sound server of its
// own: its share of a core while music plays (pink noise into the default
// output, analysed and sent every 10 ms) and in silence, against 2 %.
void BM_App_CaptureProgramCpu(benchmark::State& state) {
    if (std::system("command -v pulseaudio pacat sox >/dev/null 2>&1") != 0) {
        state.SkipWithError("needs pulseaudio, pulseaudio-utils and sox");
        return;
    }
    kx520::test::PrivateSoundServer server;
    if (!server.Running()) {
        state.SkipWithError("the private sound server did not start");
        return;
    }
    setenv("XDG_RUNTIME_DIR", server.Folder().c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + server.Folder() + "/pulse/native").c_str(), 1);
    for (auto _ : state) {
        RunningApp app("keyboard");
        if (app.WaitShown() < 0) {
            state.SkipWithError("the window never showed (is a session bus there?)");
            return;
        }
        pid_t capture = 0;
        for (int i = 0; i < 500 && capture <= 0; ++i) {
            const QDBusReply<uint> owner =
                QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.kx520.AudioRecord"));
            capture = owner.isValid() ? static_cast<pid_t>(owner.value()) : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (capture <= 0) {
            state.SkipWithError("kx520-audiorecord never came on the bus");
            return;
        }
        RunningApp::Process program{capture};
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double silence = program.CpuPercentOver(10);
        const std::string play = "exec sh -c \"sox -q -n -t raw -r 44100 -e floating-point -b 32 -c 1 - "
                                 "synth 14 pinknoise vol 0.3 | pacat --raw --format=float32le --rate=44100 "
                                 "--channels=1 -d other\"";
        pid_t player = -1;
        const char* argv[] = {"/bin/sh", "-c", play.c_str(), nullptr};
        posix_spawn(&player, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double music = program.CpuPercentOver(10);
        kill(player, SIGKILL);
        waitpid(player, nullptr, 0);
        state.counters["silence_cpu_percent"] = silence;
        state.counters["music_cpu_percent"] = music;
        state.counters["music_ratio_to_2pct"] = music / 2.0;
    }
}

BENCHMARK(BM_App_NoDevices)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_App_SaveToSilentKeyboard)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_App_PlugKeyboardToPage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_App_AllVirtualDevices)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_App_AnimatedKeyboardPage)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_App_OpenRgbDirectFrameToKeyboard)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_App_CaptureProgramCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // KX520_BENCH_PROGRAM: another kx520 to measure, such as the unpacked
    // package's (docs/packaging.md).
    const char* program = std::getenv("KX520_BENCH_PROGRAM");
    g_kx520 = program != nullptr && *program != '\0' ? program : KX520_PATH;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
