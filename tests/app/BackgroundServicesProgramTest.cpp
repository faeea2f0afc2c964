// The main window's answers to other programs, on the running application:
// game events light the current device for a while, and the work tool's
// question is answered with the catalogue.
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "app/AppProgram.h"
#include "platform/SafeJson.h"
#include "profiles/ProfileTestFiles.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace kx520 {
namespace {

using test::App;
using test::WaitFor;

Json::Value Parsed(const std::string& text) {
    return json::Parse(text).value_or(Json::Value());
}

int KeyboardMode() {
    return Parsed(test::Ctl("lighting keyboard --json").out)["mode"].asInt();
}

// The mode the virtual keyboard's own light record holds.
int DeviceMode() {
    return Parsed(test::Ctl("sim state keyboard --json").out)["light"]["mode"].asInt();
}

bool Connected() {
    const Json::Value status = test::Status();
    const Json::Value* keyboard = test::OptionOf(status, "keyboard");
    return keyboard != nullptr && (*keyboard)["connected"].asBool() &&
           (*keyboard)["current"].asBool();
}

TEST(BackgroundServicesProgram,
     AGameEventLightsItsModeUntilFiveSecondsAfterTheLastThenTheOldModeReturns) {
    App app("--simulate=keyboard", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor(Connected));
    ASSERT_EQ(test::Ctl("lighting keyboard set --mode 6").exitCode, 0);
    ASSERT_EQ(KeyboardMode(), 6);

    // Modes the keyboard lacks and kinds above 2 change nothing.
    ASSERT_EQ(test::Ctl("send Game_Start 0 200").exitCode, 0);
    ASSERT_EQ(test::Ctl("send Game_Start 0 -1").exitCode, 0);
    ASSERT_EQ(test::Ctl("send Game_End 3 4").exitCode, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(KeyboardMode(), 6);

    // Kind 0 remembers 6; kind 1 switches without remembering its mode.
    ASSERT_EQ(test::Ctl("send Game_Start 0 4").exitCode, 0);
    EXPECT_TRUE(WaitFor([] { return KeyboardMode() == 4; }));
    ASSERT_EQ(test::Ctl("send Game_Kill 1 5").exitCode, 0);
    EXPECT_TRUE(WaitFor([] { return KeyboardMode() == 5 && DeviceMode() == 5; }));
    EXPECT_EQ(test::FirstProfileSection("keyboard")["LightInfo"]["OldLedmode"].asInt(), 6)
        << test::FirstProfileSection("keyboard").toStyledString();
    // Five seconds after the last event the remembered mode is back, on the
    // page, in the profile and on the keyboard.
    EXPECT_TRUE(WaitFor([] { return KeyboardMode() == 6; }, std::chrono::seconds(9)));
    EXPECT_TRUE(WaitFor([] { return DeviceMode() == 6; }));
}

// The kind of the current device's option, "" for none.
std::string CurrentKind() {
    const Json::Value status = test::Status();
    for (const Json::Value& option : status["options"]) {
        if (option["current"].asBool()) {
            return option["kind"].asString();
        }
    }
    return {};
}

TEST(BackgroundServicesProgram, AGameEventTakesTheCurrentDeviceOutOfSynchronisedLighting) {
    App app("--simulate=keyboard,mouse", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    ASSERT_TRUE(WaitFor([] {
        const Json::Value status = test::Status();
        int connected = 0;
        for (const Json::Value& option : status["options"]) {
            connected += option["connected"].asBool() ? 1 : 0;
        }
        return connected == 2 && !CurrentKind().empty();
    }));
    ASSERT_EQ(test::Ctl("lighting mouse set --mode 9").exitCode, 0);
    ASSERT_EQ(test::Ctl("lighting same mouse").exitCode, 0);
    const auto joined = [] {
        std::set<std::string> kinds;
        const Json::Value sync = Parsed(test::Ctl("lighting sync --json").out);
        for (const Json::Value& kind : sync["devices"]) {
            kinds.insert(kind.asString());
        }
        return kinds;
    };
    ASSERT_TRUE(WaitFor([&] {
        return joined() == std::set<std::string>{"keyboard", "mouse"};
    })) << test::Ctl("lighting sync --json").out;
    const std::string current = CurrentKind();
    ASSERT_EQ(test::Ctl("send Game_Start 1 3").exitCode, 0);
    EXPECT_TRUE(WaitFor([&] { return joined().count(current) == 0; }));
    EXPECT_EQ(joined().size(), 1u);
}

TEST(BackgroundServicesProgram, TheWorkToolIsAnsweredWithTheCatalogue) {
    App app("--simulate=keyboard", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    const test::ProgramRun run = test::Ctl("worktool query --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json::Value answer = Parsed(run.out);
    EXPECT_EQ(answer["bytes"].asInt(), 1024);
    EXPECT_EQ(answer["header"], Parsed("[2, 3, 0, 2]"));
    EXPECT_EQ(answer["rows"].asInt(), 4);
    EXPECT_EQ(answer["catalogue"], Parsed(R"([
        {"vendor": 12815, "product": 8732, "class": 2},
        {"vendor": 12815, "product": 20674, "class": 1},
        {"vendor": 12815, "product": 4100, "class": 3},
        {"vendor": 3190, "product": 5680, "class": 7}])"));
    // Without a work tool on the bus the question goes unanswered, and the
    // application goes on.
    EXPECT_EQ(test::Ctl("send WorkToolQueryMessage 0 0").exitCode, 0);
    EXPECT_FALSE(test::Status().isNull());
}

}  // namespace
}  // namespace kx520

namespace kx520 {
namespace {

TEST(BackgroundServicesProgram, TheLogoOpensTheHomePageSetAndNothingWithoutOne) {
    test::TempDir temp;
    // The desktop's opener of the test's own: it logs what it is asked to open.
    test::WriteText(temp.Path() + "/xdg-open",
                    "#!/bin/sh\necho \"$*\" >> '" + temp.Path() + "/opened'\n");
    ASSERT_EQ(test::Shell("chmod +x '" + temp.Path() + "/xdg-open'").exitCode, 0);
    const std::string environment =
        "QT_QPA_PLATFORM=offscreen PATH='" + temp.Path() + "':\"$PATH\"";
    {
        App app("--simulate=keyboard --automation", environment);
        ASSERT_TRUE(app.Ready()) << app.Errors();
        test::Ui("click logo_btn");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(test::ReadAll(temp.Path() + "/opened"), "");
    }
    App app("--simulate=keyboard --automation",
            environment + " KX520_HOME_PAGE=https://example.org/kx520");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    test::Ui("click logo_btn");
    EXPECT_TRUE(WaitFor([&] {
        return test::ReadAll(temp.Path() + "/opened") == "https://example.org/kx520\n";
    })) << test::ReadAll(temp.Path() + "/opened");
}

}  // namespace
}  // namespace kx520
