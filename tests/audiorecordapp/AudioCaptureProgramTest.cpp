// The music light's capture program as it runs beside the application: a
// sound server of the test's own plays into its default output, and what
// the application makes of it is read through kx520ctl music show.
#include <gtest/gtest.h>
#include <json/json.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppProgram.h"
#include "lighting/KeyboardLightTables.h"
#include "platform/SafeJson.h"
#include "protocol/CommandPacket.h"
#include "protocol/CommandSet.h"
#include "support/PrivateSoundServer.h"
#include "support/TempDir.h"
#include "support/TraceReader.h"

namespace kx520 {
namespace {

using test::App;
using test::WaitFor;

// The window's band that 1 kHz lands in: values 280-299 of the log axis.
constexpr int kToneBand = 14;

Json::Value Music() {
    const test::ProgramRun run = test::Ctl("music show --json");
    return run.exitCode == 0 ? json::Parse(run.out).value_or(Json::Value()) : Json::Value();
}

std::string Capturing(const Json::Value& music) {
    return music["capture"]["source"].isString() ? music["capture"]["source"].asString() : "";
}

// The process that owns `name` on the test's bus, 0 when none does.
long OwnerPid(const std::string& name) {
    // Grouped: the harness's input redirection would otherwise reach awk.
    const test::ProgramRun run = test::Shell(
        "{ dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
        "org.freedesktop.DBus.GetConnectionUnixProcessID string:" +
        name +
        " 2>/dev/null | "
        "awk '/uint32/ {print $2}'; }");
    return run.exitCode == 0 ? std::atol(run.out.c_str()) : 0;
}

// Kills the running capture program; true once another one owns its name.
bool KillAndSeeItBack() {
    const long first = OwnerPid("org.kx520.AudioRecord");
    if (first <= 0 || ::kill(static_cast<pid_t>(first), SIGKILL) != 0) {
        return false;
    }
    return WaitFor(
        [&] {
            const long now = OwnerPid("org.kx520.AudioRecord");
            return now > 0 && now != first;
        },
        std::chrono::seconds(5));
}

class AudioCapture : public ::testing::Test {
protected:
    void SetUp() override {
        if (test::RunShell("command -v pulseaudio pactl pacat sox dbus-send").exitCode != 0) {
            GTEST_SKIP() << "needs pulseaudio, pulseaudio-utils, sox and dbus-send";
        }
        ASSERT_TRUE(server.Running());
    }
    std::string Environment() const { return server.Environment() + " QT_QPA_PLATFORM=offscreen"; }
    // sox's `synth` words, played into the server's default output ("other").
    std::string Play(const std::string& synth) const {
        return server.Environment() +
               " sh -c \"sox -q -n -t raw -r 44100 -e floating-point -b 32 -c 1 - " + synth +
               " | pacat --raw --latency-msec=200 --format=float32le --rate=44100 --channels=1 -d "
               "other\"";
    }
    // The highest peak of each band seen while `command` runs.
    std::array<int, 25> PeaksWhile(const std::string& command, int settleMs = 0) {
        std::atomic<bool> done{false};
        std::thread player([&] {
            test::Shell(command);
            done = true;
        });
        const auto start = std::chrono::steady_clock::now();
        std::array<int, 25> peaks{};
        while (!done) {
            const Json::Value music = Music();
            const bool settled =
                std::chrono::steady_clock::now() - start > std::chrono::milliseconds(settleMs);
            if (settled && music["peaks"].isArray() && music["peaks"].size() == 25) {
                for (Json::ArrayIndex i = 0; i < 25; ++i) {
                    peaks[i] = std::max(peaks[i], json::Int(music["peaks"][i]));
                }
            }
            // The peaks cover the last second: a few looks a second see every one.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        player.join();
        return peaks;
    }

    // The middle of `band`'s levels seen after `settleMs` while `command`
    // runs: a stutter of a loaded machine's player moves one look, not it.
    int MedianBandWhile(const std::string& command, int band, int settleMs) {
        std::atomic<bool> done{false};
        std::thread player([&] {
            test::Shell(command);
            done = true;
        });
        const auto start = std::chrono::steady_clock::now();
        std::vector<int> levels;
        while (!done) {
            const Json::Value music = Music();
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(settleMs) &&
                music["bands"].isArray() && music["bands"].size() == 25) {
                levels.push_back(json::Int(music["bands"][band]));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        player.join();
        if (levels.empty()) {
            return -1;
        }
        std::sort(levels.begin(), levels.end());
        return levels[levels.size() / 2];
    }

    test::PrivateSoundServer server;
};

TEST_F(AudioCapture, ToneBurstsLightTheirBandAloneAndASteadyToneFadesToNothing) {
    App app("--simulate=keyboard", Environment());
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return Capturing(Music()) == "other.monitor"; }))
        << Music().toStyledString();

    // 1 kHz bursts, faded in and out so their edges do not splash, each
    // after a pause (the sound server cuts the first milliseconds of a new
    // stream: it starts in silence).
    const auto bursts =
        PeaksWhile(Play("synth 0.12 sine 1000 vol 0.5 fade h 0.01 0.12 0.01 pad 0.12 0 repeat 9"));
    EXPECT_GT(bursts[kToneBand], 500) << Music().toStyledString();
    for (int band = 0; band < 25; ++band) {
        if (band < kToneBand - 2 || band > kToneBand + 2) {
            EXPECT_LT(bursts[band], 100) << "band " << band;
        }
    }
    const Json::Value music = Music();
    EXPECT_GT(music["framesReceived"].asInt64(), 100);
    EXPECT_GT(music["capture"]["framesSent"].asInt64(), 100);
    EXPECT_EQ(music["capture"]["applicationPid"].asInt64(), OwnerPid("org.kx520.Application"));

    // A steady tone: once its onset is a second old the band barely moves.
    const int steady = MedianBandWhile(
        Play("synth 3.5 sine 1000 vol 0.5 fade h 0.01 3.5 0.01 pad 0.3 0"), kToneBand, 1800);
    EXPECT_GE(steady, 0) << "no band levels while the tone played";
    EXPECT_LT(steady, 60);
}

TEST_F(AudioCapture, SilenceSendsNothingAndAKilledProgramIsBackAndToldTheApplicationIsThere) {
    App app("--simulate=keyboard", Environment());
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return Capturing(Music()) == "other.monitor"; }));
    // Nothing plays: after a second of silence no frame leaves.
    ASSERT_TRUE(WaitFor([] { return Music()["capture"]["quiet"].asBool(); }));
    const Json::Int64 sent = Music()["capture"]["framesSent"].asInt64();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(Music()["capture"]["framesSent"].asInt64(), sent);
    EXPECT_EQ(Music()["capture"]["framesLastSecond"].asInt(), 0);
    EXPECT_EQ(Music()["framesLastSecond"].asInt(), 0);

    ASSERT_TRUE(KillAndSeeItBack());
    ASSERT_TRUE(WaitFor([] {
        return Music()["capture"]["applicationPid"].asInt64() == OwnerPid("org.kx520.Application");
    }));
    EXPECT_TRUE(WaitFor([] { return Capturing(Music()) == "other.monitor"; }));
    EXPECT_GE(Music()["launches"].asInt(), 2);
}

TEST_F(AudioCapture, InMusicModeTheKeyboardLightsTheColumnOfTheBandItHears) {
    test::TempDir temp;
    const std::string trace = temp.Path() + "/trace";
    App app("--simulate=keyboard --automation", Environment() + " KX520_SIM_TRACE='" + trace + "'");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return Capturing(Music()) == "other.monitor"; }));
    ASSERT_EQ(test::Ctl("lighting keyboard set --mode 29").exitCode, 0);
    test::Ui("click deng_Op_tab");
    test::Ui("select light_combo_audiomodeSelect 0");  // column bars
    EXPECT_TRUE(test::UiControl("music_levels")["visible"].asBool());  // what the program hears
    test::Ui("click Close_bkColor_btn");               // unlit keys dark
    test::Ui("click audio_FgColor_check");
    test::Ui("click audiocolor_option_0");  // lit keys red
    test::Shell(Play("synth 0.12 sine 1000 vol 0.9 fade h 0.01 0.12 0.01 pad 0.12 0 repeat 9"));

    // Each key position's brightest moment in every frame streamed to the
    // keyboard: three bytes a position, packet by packet.
    std::array<int, 126> brightest{};
    for (const test::TraceLine& line : test::Requests(test::ReadTrace(trace))) {
        if (line.product != "keyboard" || line.Command() != protocol::kCmdStreamLight) {
            continue;
        }
        for (size_t i = 0; i < line.Length() && protocol::kDataByte + i < line.report.size(); ++i) {
            const size_t position = (line.Offset() + i) / 3;
            if (position < brightest.size()) {
                brightest[position] =
                    std::max<int>(brightest[position], line.report[protocol::kDataByte + i]);
            }
        }
    }
    const auto& matrix = KeyboardLightTables::KeyMatrix();
    // The tone's column lights above its bottom key (whose LED the frame does
    // not carry); columns far from it never light.
    int column = 0;
    for (uint8_t led : matrix[kToneBand]) {
        column = std::max(column, led < brightest.size() ? brightest[led] : 0);
    }
    EXPECT_GT(column, 0);
    for (size_t c = 0; c < KeyboardLightTables::kColumns; ++c) {
        if (c + 3 >= kToneBand && c <= kToneBand + 3) {
            continue;
        }
        for (uint8_t led : matrix[c]) {
            if (led < brightest.size()) {
                EXPECT_EQ(brightest[led], 0) << "column " << c << " LED " << int(led);
            }
        }
    }
}

TEST_F(AudioCapture, TheLoudnessColourSlidersReachTheProgramAndAProgramStartedAnew) {
    App app("--simulate=keyboard --automation", Environment());
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return Music()["connected"].asBool(); }));
    ASSERT_EQ(test::Ctl("lighting keyboard set --mode 29").exitCode, 0);
    test::Ui("click deng_Op_tab");
    test::Ui("value R_light_slider 200");
    test::Ui("value B_light_slider 17");
    EXPECT_EQ(test::UiControl("R_light_label")["text"].asString(), "R 200");
    EXPECT_EQ(test::UiControl("B_light_label")["text"].asString(), "B 17");
    EXPECT_TRUE(WaitFor([] {
        return Music()["capture"]["sliders"] == json::Parse("[200, 0, 17]").value();
    })) << Music().toStyledString();
    ASSERT_TRUE(KillAndSeeItBack());
    EXPECT_TRUE(WaitFor(
        [] { return Music()["capture"]["sliders"] == json::Parse("[200, 0, 17]").value(); }));
}

TEST_F(AudioCapture, TheProgramEndsWithTheApplication) {
    long capture = 0;
    {
        App app("--simulate=keyboard", Environment());
        ASSERT_TRUE(app.Ready()) << app.Errors();
        ASSERT_TRUE(WaitFor([&] { return (capture = OwnerPid("org.kx520.AudioRecord")) > 0; }));
    }
    EXPECT_TRUE(WaitFor([&] { return ::kill(static_cast<pid_t>(capture), 0) != 0; }));
    EXPECT_EQ(OwnerPid("org.kx520.AudioRecord"), 0);
}

TEST_F(AudioCapture, AProgramThatCannotStartIsReportedOnceAndTriedLessAndLessOften) {
    App app(
        "--simulate=keyboard --automation",
        Environment() + " KX520_AUDIORECORD=" + test::Quoted(server.Folder() + "/no-such-program"));
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return test::TopWindowIs("MsgWnd"); }));
    bool told = false;
    for (const Json::Value& control : test::UiJson("controls")) {
        told = told || control["text"].asString().find("Record open failed!") != std::string::npos;
    }
    EXPECT_TRUE(told);
    test::Ui("click confirm_btn");
    // The daemon goes on trying (after 1 s, then 2 s, ...) without asking again.
    EXPECT_TRUE(WaitFor([] { return Music()["launches"].asInt() >= 3; }));
    EXPECT_FALSE(test::TopWindowIs("MsgWnd"));
    const int launches = Music()["launches"].asInt();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LE(Music()["launches"].asInt(), launches + 1) << "no storm of starts";
    EXPECT_FALSE(Music()["running"].asBool());
}

// The audio-style window from the music light's section: closing it leaves
// the file and the program alone; choosing style 4, moving its second value
// to 7 and emptying the third name, then confirming, sends style 4 to the
// program and rewrites "AudioFile.json" with the file's other members kept.
TEST_F(AudioCapture, TheAudioStyleWindowChangesOnlyTheChosenStyleAndSendsItOnConfirming) {
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/KX520 PRO Keyboard";
    const std::string path = folder + "/AudioFile.json";
    Json::Value file = json::ReadFile(KX520_TESTS_DIR "/../data/DefaultData/AudioFile.json").value_or(Json::Value());
    ASSERT_TRUE(file.isObject());
    file["Keep"] = "this member";
    ASSERT_EQ(test::Shell("mkdir -p '" + folder + "'").exitCode, 0);
    {
        std::ofstream out(path);
        out << file.toStyledString();
    }
    const std::string before = test::ReadAll(path);
    App app("--simulate=keyboard --automation", Environment());
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return Capturing(Music()) == "other.monitor"; }));
    ASSERT_EQ(test::Ctl("lighting keyboard set --mode 29").exitCode, 0);
    test::Ui("click deng_Op_tab");
    const auto styleHeard = [] {
        const Json::Value style = Music()["capture"]["style"];
        return style.size() == 3 ? std::vector<int>{style[0].asInt(), style[1].asInt(), style[2].asInt()}
                                 : std::vector<int>{};
    };
    ASSERT_TRUE(WaitFor([&] { return styleHeard() == std::vector<int>{3, 1, 0}; }));  // style 1 of the file

    test::Ui("click music_setting_btn");
    ASSERT_TRUE(WaitFor([] { return test::TopWindowIs("MusicWnd"); }));
    test::Ui("click audio_select_tab4");
    test::Ui("value audio_g_slider 5");
    test::Ui("click closebtn");
    ASSERT_TRUE(WaitFor([] { return !test::TopWindowIs("MusicWnd"); }));
    EXPECT_EQ(test::ReadAll(path), before);
    EXPECT_EQ(styleHeard(), (std::vector<int>{3, 1, 0}));

    test::Ui("click music_setting_btn");
    ASSERT_TRUE(WaitFor([] { return test::TopWindowIs("MusicWnd"); }));
    EXPECT_TRUE(test::UiControl("audio_select_tab1")["selected"].asBool());
    test::Ui("click audio_select_tab4");
    EXPECT_EQ(test::UiControl("audio_r_slider")["value"].asInt(), 9);  // style 4's own values
    EXPECT_EQ(test::UiControl("audio_g_slider")["value"].asInt(), 4);
    test::Ui("value audio_g_slider 7");
    test::Ui("text audio_edit_name3 ''");
    EXPECT_EQ(test::UiControl("audio_edit_name3")["text"].asString(), "第三组");
    test::Ui("click okbtn");
    ASSERT_TRUE(WaitFor([] { return !test::TopWindowIs("MusicWnd"); }));
    EXPECT_TRUE(WaitFor([&] { return styleHeard() == std::vector<int>{9, 7, 6}; }));
    const Json::Value saved = json::ReadFile(path).value_or(Json::Value());
    const Json::Value& info = saved["Device"]["AudioLightInfo"];
    EXPECT_EQ(info["nAudioStyle"].asInt(), 3);
    EXPECT_EQ(info["nStyleG3"].asInt(), 7);
    EXPECT_EQ(info["nStyleG2"].asInt(), 3);  // the other styles as they were
    EXPECT_EQ(info["nStyleR0"].asInt(), 3);
    EXPECT_EQ(info["nStyleName3"].asString(), "第三组");
    EXPECT_EQ(saved["Keep"].asString(), "this member");

    // The same from a script.
    const Json::Value shown = json::Parse(test::Ctl("audio-style show --json").out).value_or(Json::Value());
    EXPECT_EQ(shown["selected"].asInt(), 4);
    EXPECT_EQ(shown["styles"][2]["name"].asString(), "第三组");
    EXPECT_EQ(shown["styles"][3]["values"][1].asInt(), 7);
    ASSERT_EQ(test::Ctl("audio-style select 2").exitCode, 0);
    EXPECT_TRUE(WaitFor([&] { return styleHeard() == std::vector<int>{5, 2, 2}; }));
    ASSERT_EQ(test::Ctl("audio-style set 2 --g 9 --name Bass").exitCode, 0);
    EXPECT_TRUE(WaitFor([&] { return styleHeard() == std::vector<int>{5, 9, 2}; }));
    const Json::Value again = json::ReadFile(path).value_or(Json::Value())["Device"]["AudioLightInfo"];
    EXPECT_EQ(again["nStyleG1"].asInt(), 9);
    EXPECT_EQ(again["nStyleName2"].asString(), "Bass");
    EXPECT_EQ(again["nAudioStyle"].asInt(), 1);
    for (const char* refused : {"audio-style set 5 --g 1", "audio-style set 2 --r 10", "audio-style select 0",
                                "audio-style set 2 --name ''"}) {
        EXPECT_NE(test::Ctl(refused).exitCode, 0) << refused;
    }
    EXPECT_EQ(json::ReadFile(path).value_or(Json::Value())["Device"]["AudioLightInfo"], again);
}

}  // namespace
}  // namespace kx520
