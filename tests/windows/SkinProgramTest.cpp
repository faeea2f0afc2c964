// The skin picker on the running application, driven through kx520ctl ui as
// a user would, and kx520ctl skin beside it: what the window shows, what
// main.ini keeps, and what the next start shows.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AppProgram.h"
#include "support/TempDir.h"

namespace kx520 {
namespace {

using test::App;
using test::Ui;
using test::WaitFor;

constexpr const char* kEnvironment = "QT_QPA_PLATFORM=offscreen";

std::string IniPath() {
    return std::string(std::getenv("XDG_DATA_HOME")) + "/KX520 PRO Keyboard/main.ini";
}

std::string Ini() {
    std::ifstream file(IniPath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Kept(const char* flags, const char* image) {
    return std::string("[SKINIMAGE]\nFLAGS=") + flags + "\nIMAGE=" + image + "\n";
}

Json::Value Skin() {
    const test::ProgramRun run = test::Ctl("skin show --json");
    Json::Value value;
    std::istringstream(run.out) >> value;
    return value;
}

bool Shows(const std::string& colour, const std::string& image) {
    const Json::Value skin = Skin();
    return skin["colour"].asString() == colour && skin["image"].asString() == image;
}

bool FrameOpen() {
    return test::TopWindowIs("UISkinFrame");
}

TEST(SkinProgram, ThePickersChoicesShowOnTheWindowAndOnlyPicturesAreKeptForTheNextStart) {
    std::remove(IniPath().c_str());
    test::TempDir temp;
    const std::string own = temp.Path() + "/wall.png";
    {
        App app("--simulate=keyboard --automation", kEnvironment);
        ASSERT_TRUE(app.Ready()) << app.Errors();
        EXPECT_TRUE(Shows("#12141A", "common/background.png"));
        Ui("click skinbtn");
        ASSERT_TRUE(WaitFor(FrameOpen));
        // A picture: "root" loses its colour, the choice is kept.
        Ui("click '#common/skin/aurora.png'");
        EXPECT_TRUE(WaitFor([] { return Shows("", "common/skin/aurora.png"); }));
        EXPECT_EQ(Ini(), Kept("1", "common/skin/aurora.png"));
        // A colour: the picture goes, main.ini stays as it was.
        Ui("click skin_color");
        Ui("click '#colour_navy'");
        EXPECT_TRUE(WaitFor([] { return Shows("#14233A", ""); }));
        EXPECT_EQ(Ini(), Kept("1", "common/skin/aurora.png"));
        // A click elsewhere closes the frame; the button opens a fresh one.
        Ui("click title_text");
        ASSERT_TRUE(WaitFor([] { return !FrameOpen(); }));
        Ui("click skinbtn");
        ASSERT_TRUE(WaitFor(FrameOpen));
        EXPECT_TRUE(test::UiControl("skin_image")["selected"].asBool());
        // The user's own picture is shown for this run and not kept.
        ASSERT_EQ(test::Shell("cp '" KX520_TESTS_DIR "/../data/skin/common/skin/ember_thumb.png' '" + own + "'").exitCode, 0);
        Ui("file " + own);
        Ui("click skin_Custom");
        EXPECT_TRUE(WaitFor([&own] { return Shows("", own); }));
        EXPECT_FALSE(FrameOpen());
        EXPECT_EQ(Ini(), Kept("1", "common/skin/aurora.png"));
    }
    {
        App app("--simulate=keyboard --automation", kEnvironment);
        ASSERT_TRUE(app.Ready()) << app.Errors();
        EXPECT_TRUE(WaitFor([] { return Shows("", "common/skin/aurora.png"); }));  // the kept choice
        Ui("click skinbtn");
        ASSERT_TRUE(WaitFor(FrameOpen));
        Ui("click skin_reset");
        EXPECT_TRUE(WaitFor([] { return Shows("", "common/background.png"); }));
        EXPECT_EQ(Ini(), Kept("0", "common/background.png"));
    }
    App app("--simulate=keyboard --automation", kEnvironment);
    ASSERT_TRUE(app.Ready()) << app.Errors();
    EXPECT_TRUE(Shows("#12141A", "common/background.png"));  // the skin's own again
}

TEST(SkinProgram, TheCommandChoosesAsThePickerDoesAndRefusesWhatCannotBeShown) {
    std::remove(IniPath().c_str());
    test::TempDir temp;
    const std::string text = temp.Path() + "/notes.png";
    std::ofstream(text) << "not a picture";
    App app("--simulate=keyboard --automation", kEnvironment);
    ASSERT_TRUE(app.Ready()) << app.Errors();
    struct Case {
        const char* words;
        int exitCode;
        const char* colour;
        const char* image;
        std::string ini;
    };
    const Case cases[] = {
        {"skin set common/skin/ember.png", 0, "", "common/skin/ember.png", Kept("1", "common/skin/ember.png")},
        {"skin set --color '#336699'", 0, "#336699", "", Kept("1", "common/skin/ember.png")},
        {"skin set --color red", 1, "#336699", "", Kept("1", "common/skin/ember.png")},
        {"skin set --color '#12345'", 1, "#336699", "", Kept("1", "common/skin/ember.png")},
        {"skin set ../../../etc/passwd", 1, "#336699", "", Kept("1", "common/skin/ember.png")},
        {"skin set 'common\\..\\..\\..\\etc\\hosts'", 1, "#336699", "", Kept("1", "common/skin/ember.png")},
        {"skin set 'common\\skin\\nebula.png'", 0, "", "common/skin/nebula.png", Kept("1", "common/skin/nebula.png")},
        {"skin set --color '#336699'", 0, "#336699", "", Kept("1", "common/skin/nebula.png")},
        {"skin set common/skin/none.png", 1, "#336699", "", Kept("1", "common/skin/nebula.png")},
        {"skin set /nonexistent/wall.png", 1, "#336699", "", Kept("1", "common/skin/nebula.png")},
        {"skin reset", 0, "", "common/background.png", Kept("0", "common/background.png")},
        {"skin", 2, "", "common/background.png", Kept("0", "common/background.png")},
        {"skin set", 2, "", "common/background.png", Kept("0", "common/background.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(test::Ctl(c.words).exitCode, c.exitCode);
        EXPECT_TRUE(Shows(c.colour, c.image)) << Skin().toStyledString();
        EXPECT_EQ(Ini(), c.ini);
    }
    // Neither a text file nor a picture cut short is shown: "root" has no
    // colour under a picture, so the window would turn see-through.
    const std::string cut = temp.Path() + "/cut.png";
    ASSERT_EQ(test::Shell("head -c 300 '" KX520_TESTS_DIR "/../data/skin/common/skin/ember.png' > '" + cut + "'").exitCode, 0);
    for (const std::string& file : {text, cut}) {
        EXPECT_EQ(test::Ctl("skin set '" + file + "'").exitCode, 1) << file;
        EXPECT_TRUE(Shows("", "common/background.png")) << file;
    }
}

}  // namespace
}  // namespace kx520
