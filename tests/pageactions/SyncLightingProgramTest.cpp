// Synchronised lighting on the running application: the mouse's mode
// shared with every device through "deng_same_mode", then painted by the
// synchronisation thread on each of them.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/AppProgram.h"
#include "protocol/CommandPacket.h"
#include "protocol/CommandSet.h"
#include "support/TempDir.h"
#include "support/TraceReader.h"

namespace kx520 {
namespace {

using test::App;
using test::Ui;
using test::WaitFor;

Json::Value Parsed(const std::string& text) {
    Json::Value root;
    Json::Reader().parse(text, root);
    return root;
}

int ModeOf(const char* kind) {
    return Parsed(test::Ctl(std::string("lighting ") + kind + " --json").out)["mode"].asInt();
}

// The kind of the current device's option, "" for none.
std::string Current() {
    const Json::Value status = test::Status();  // kept: the loop reads into it
    for (const Json::Value& option : status["options"]) {
        if (option["current"].asBool()) {
            return option["kind"].asString();
        }
    }
    return {};
}

bool AllConnected(size_t count) {
    const Json::Value status = test::Status();
    const Json::Value& options = status["options"];
    size_t connected = 0;
    for (const Json::Value& option : options) {
        connected += option["connected"].asBool() ? 1 : 0;
    }
    return connected == count;
}

TEST(SyncLightingProgram, AMouseSwitchedOffSharesItsModeAndTheThreadStepsEveryDevice) {
    App app("--simulate=keyboard,mouse,mousepad,headset --automation", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return AllConnected(4) && !Current().empty(); }));
    // The selector shows the devices in arrival order: step to the mouse.
    for (int step = 0; step < 4 && Current() != "mouse"; ++step) {
        const std::string before = Current();
        Ui("click device_select_next");
        ASSERT_TRUE(WaitFor([&before] { return Current() != before; }));
    }
    ASSERT_EQ(Current(), "mouse");
    ASSERT_EQ(test::Ctl("lighting mouse set --mode 9").exitCode, 0);
    Ui("click deng_Op_tab");
    ASSERT_EQ(Current(), "mouse");
    ASSERT_EQ(ModeOf("mouse"), 9);
    Ui("click deng_same_mode");
    EXPECT_TRUE(WaitFor([] { return ModeOf("keyboard") == 28; }));
    EXPECT_EQ(ModeOf("mouse"), 9);
    EXPECT_EQ(ModeOf("mousepad"), 8);
    EXPECT_EQ(ModeOf("headset"), 8);
    // Every device joined the shared "off", and the thread steps it.
    const auto sync = [] { return Parsed(test::Ctl("lighting sync --json").out); };
    EXPECT_TRUE(WaitFor([&sync] { return sync()["steps"].asInt() >= 2; }));
    const Json::Value state = sync();
    EXPECT_EQ(state["type"], 4);
    std::set<std::string> joined;
    for (const Json::Value& kind : state["devices"]) {
        joined.insert(kind.asString());
    }
    EXPECT_EQ(joined, (std::set<std::string>{"keyboard", "mouse", "mousepad", "headset"}));
    // A light change on a device's own page takes it out again.
    ASSERT_EQ(test::Ctl("lighting keyboard set --mode 6").exitCode, 0);
    EXPECT_TRUE(WaitFor([&sync] { return sync()["devices"].size() == 3; }));
    EXPECT_NE(test::Ctl("lighting sync").out.find("effect: off"), std::string::npos);
}

TEST(SyncLightingProgram, AScriptSharesTheEffectOfTheKindItNames) {
    App app("--simulate=keyboard,mouse --automation", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return AllConnected(2); }));
    ASSERT_EQ(test::Ctl("lighting mouse set --mode 9").exitCode, 0);
    const test::ProgramRun shared = test::Ctl("lighting same mouse --json");
    ASSERT_EQ(shared.exitCode, 0) << shared.err;
    EXPECT_EQ(Parsed(shared.out)["type"], 4);
    EXPECT_TRUE(WaitFor([] { return ModeOf("keyboard") == 28; }));
    // A kind the window lacks, or one that is no kind, is refused.
    EXPECT_EQ(test::Ctl("lighting same headset").exitCode, 1);
    EXPECT_EQ(test::Ctl("lighting same lamp").exitCode, 1);
}

// The times the mouse's streamed frames turned on or off.
std::vector<long> FlashToggles(const std::string& trace) {
    std::vector<long> toggles;
    int lit = -1;
    std::vector<uint8_t> frame;
    long at = 0;
    for (const test::TraceLine& line : test::Requests(test::ReadTrace(trace))) {
        if (line.product != "mouse" || line.Command() != protocol::kCmdStreamLight) {
            continue;
        }
        if (line.Offset() == 0 && !frame.empty()) {
            const int now =
                std::any_of(frame.begin(), frame.end(), [](uint8_t b) { return b != 0; }) ? 1 : 0;
            if (lit >= 0 && now != lit) {
                toggles.push_back(at);
            }
            lit = now;
            frame.clear();
        }
        if (frame.empty()) {
            at = line.ms;
        }
        frame.insert(frame.end(), line.report.begin() + protocol::kDataByte,
                     line.report.begin() + protocol::kDataByte +
                         std::min<size_t>(line.Length(), protocol::kMaxData));
    }
    return toggles;
}

TEST(SyncLightingProgram, ASharedFlashAtSpeed4TogglesEvery1400Ms) {
    test::TempDir temp;
    const std::string trace = temp.Path() + "/trace";
    App app("--simulate=keyboard,mouse --automation",
            "QT_QPA_PLATFORM=offscreen KX520_SIM_TRACE='" + trace + "'");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] { return AllConnected(2); }));
    ASSERT_EQ(test::Ctl("lighting mouse set --mode 4 --speed 4 --brightness 4 --color '#ff0000' "
                        "--multicolor off")
                  .exitCode,
              0);
    ASSERT_EQ(test::Ctl("lighting same mouse").exitCode, 0);
    // Five toggles: four whole periods after the first change.
    ASSERT_TRUE(WaitFor([&] { return FlashToggles(trace).size() >= 6; }, std::chrono::seconds(15)));
    std::vector<long> toggles = FlashToggles(trace);
    std::vector<long> periods;
    for (size_t i = 1; i < toggles.size(); ++i) {
        periods.push_back(toggles[i] - toggles[i - 1]);
    }
    // Never early (one 15.6 ms tick of the clock's grain aside); the middle
    // period within one effect step (7 ticks) of 1400 ms.
    for (long period : periods) {
        EXPECT_GE(period, 1400 - 16) << "a toggle came early";
    }
    std::sort(periods.begin(), periods.end());
    EXPECT_LE(periods[periods.size() / 2], 1400 + 7 * 16 + 16);
}

}  // namespace
}  // namespace kx520
