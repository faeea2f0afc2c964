#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>

#include "audiolink/AudioStyleSet.h"
#include "platform/SafeJson.h"
#include "profiles/JsonFile.h"
#include "support/TempDir.h"

namespace kx520::audiolink {
namespace {

Json::Value Parsed(const std::string& text) {
    return json::Parse(text).value_or(Json::Value());
}

TEST(AudioStyleSet, ReadsTheSelectionNamesAndParametersOfTheFile) {
    const AudioStyleSet set = AudioStyleSet::Parse(Parsed(R"({"AudioLightInfo": {
        "nAudioStyle": 2, "nStyleName1": "Rock", "nStyleName3": "Jazz",
        "nStyleR0": 1, "nStyleG0": 2, "nStyleB0": 3, "nStyleR2": 9, "nStyleG2": 8, "nStyleB2": 7,
        "nStyleR3": 300}})"));
    EXPECT_EQ(set.selected, 2);
    EXPECT_EQ(set.names[0], "Rock");
    EXPECT_EQ(set.names[1], "");
    EXPECT_EQ(set.names[2], "Jazz");
    EXPECT_EQ(set.parameters[0], (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(set.parameters[2], (std::array<uint8_t, 3>{9, 8, 7}));
    // Kept in a byte, as the block carries it.
    EXPECT_EQ(set.parameters[3][0], 300 % 256);
}

TEST(AudioStyleSet, WhatTheFileCannotSayReadsAsZeroAndEmpty) {
    struct Case {
        const char* device;
        uint8_t selected;
    };
    for (const Case& c :
         {Case{"null", 0}, Case{"[]", 0}, Case{R"({"AudioLightInfo": null})", 0},
          Case{R"({"AudioLightInfo": {"nAudioStyle": 4}})", 0},
          Case{R"({"AudioLightInfo": {"nAudioStyle": -1}})", 0},
          Case{R"({"AudioLightInfo": {"nAudioStyle": "3"}})", 0},
          Case{R"({"AudioLightInfo": {"nAudioStyle": 3, "nStyleName1": 5, "nStyleR0": "9"}})",
               3}}) {
        const AudioStyleSet set = AudioStyleSet::Parse(Parsed(c.device));
        EXPECT_EQ(set.selected, c.selected) << c.device;
        EXPECT_EQ(set.names[0], "") << c.device;
        EXPECT_EQ(set.parameters[0][0], 0) << c.device;
    }
}

TEST(AudioStyleSet, TheBlockCarriesTheSelectedStyleWithItsSecondValueNeverZero) {
    AudioStyleSet set;
    set.parameters[1] = {7, 0, 5};
    set.parameters[2] = {1, 2, 3};
    set.selected = 1;
    auto block = set.StyleBlock();
    std::array<uint8_t, 40> expected{};
    expected[0] = 7;
    expected[4] = 1;
    expected[8] = 5;
    expected[12] = 1;
    EXPECT_EQ(block, expected);
    set.selected = 2;
    block = set.StyleBlock();
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[4], 2);
    EXPECT_EQ(block[8], 3);
    EXPECT_EQ(block[12], 2);
}

TEST(AudioStyleFile, AMissingOrDamagedCopyIsReplacedByTheDefaultAndADamagedOneKept) {
    test::TempDir temp;
    const std::string user = temp.Path() + "/AudioFile.json";
    const std::string shipped = temp.Path() + "/default.json";
    std::ofstream(shipped)
        << R"({"Device": {"AudioLightInfo": {"nAudioStyle": 1, "nStyleR1": 4}}})";

    AudioStyleFile file(user, shipped);
    EXPECT_EQ(AudioStyleSet::Parse(file.Load()).parameters[1][0], 4);
    EXPECT_EQ(json::Int(json::Member(json::Member(profiles::JsonFile::ReadJson(user), "Device"),
                                     "AudioLightInfo")["nAudioStyle"]),
              1);

    std::ofstream(user, std::ios::trunc) << "{ broken";
    EXPECT_EQ(AudioStyleSet::Parse(file.Load()).selected, 1);
    EXPECT_TRUE(std::filesystem::exists(user + ".bak"));
    EXPECT_FALSE(profiles::JsonFile::ReadJson(user).isNull());
}

TEST(AudioStyleFile, WithoutEitherFileTheSetIsEmpty) {
    test::TempDir temp;
    AudioStyleFile file(temp.Path() + "/AudioFile.json", temp.Path() + "/missing.json");
    EXPECT_TRUE(file.Load().isNull());
    const AudioStyleSet set = AudioStyleSet::Parse(file.Device());
    EXPECT_EQ(set.selected, 0);
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/AudioFile.json"));
}

TEST(AudioStyleFile, SavingKeepsTheFilesOtherMembers) {
    test::TempDir temp;
    const std::string user = temp.Path() + "/AudioFile.json";
    std::ofstream(user)
        << R"({"Other": 5, "Device": {"Extra": "x", "AudioLightInfo": {"nAudioStyle": 0, "Mine": 1}}})";
    AudioStyleFile file(user, temp.Path() + "/missing.json");
    AudioStyleSet set = AudioStyleSet::Parse(file.Load());
    set.selected = 3;
    set.names[2] = "第三组";
    set.parameters[3] = {1, 7, 2};
    ASSERT_TRUE(file.Save(set));
    const Json::Value saved = profiles::JsonFile::ReadJson(user);
    EXPECT_EQ(saved["Other"].asInt(), 5);
    EXPECT_EQ(saved["Device"]["Extra"].asString(), "x");
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["Mine"].asInt(), 1);
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["nStyleName3"].asString(), "第三组");
    const AudioStyleSet again = AudioStyleSet::Parse(saved["Device"]);
    EXPECT_EQ(again.selected, 3);
    EXPECT_EQ(again.parameters[3], (std::array<uint8_t, 3>{1, 7, 2}));
}

TEST(AudioStyleFile, TheShippedDefaultIsReadable) {
    const Json::Value shipped =
        profiles::JsonFile::ReadJson(KX520_DATA_DIR "/DefaultData/AudioFile.json");
    ASSERT_TRUE(shipped.isObject());
    const AudioStyleSet set = AudioStyleSet::Parse(shipped["Device"]);
    for (const auto& style : set.parameters) {
        EXPECT_GE(style[1], 1);
        EXPECT_LE(style[0], 9);
    }
}

}  // namespace
}  // namespace kx520::audiolink
