#include "openrgb/SdkSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx520::openrgb {
namespace {

SdkController Keyboardish() {
    SdkController controller;
    controller.type = kDeviceKeyboard;
    controller.name = "KX520 keyboard";
    controller.vendor = "KX520";
    controller.description = "Keyboard";
    controller.version = "0105";
    controller.location = "HID: /dev/hidraw3";
    SdkMode direct;
    direct.name = "Direct";
    direct.flags = kModeHasPerLedColor;
    direct.colorMode = kColorModePerLed;
    SdkMode breathing;
    breathing.name = "Breathing";
    breathing.value = 5;
    breathing.flags = kModeHasSpeed | kModeHasBrightness | kModeHasModeSpecificColor;
    breathing.speedMax = 4;
    breathing.brightnessMax = 4;
    breathing.colorsMin = 1;
    breathing.colorsMax = 1;
    breathing.colorMode = kColorModeSpecific;
    breathing.colors = {SdkColour(255, 0, 0)};
    controller.modes = {direct, breathing};
    SdkZone keys;
    keys.name = "Keys";
    keys.type = kZoneMatrix;
    keys.ledsMin = keys.ledsMax = keys.ledsCount = 3;
    keys.matrixHeight = 1;
    keys.matrixWidth = 4;
    keys.matrix = {0, 1, kNoLed, 2};
    keys.segments = {{"Left", kZoneLinear, 0, 2}};
    controller.zones = {keys};
    controller.leds = {{"Key: Esc", 0}, {"Key: F1", 1}, {"Key: F2", 2}};
    controller.colors = {0, 0, 0};
    return controller;
}

struct Recorder : SdkTarget {
    std::vector<SdkController> controllers{Keyboardish()};
    std::vector<std::string> calls;
    std::vector<uint32_t> colours;
    SdkMode mode;

    uint32_t ControllerCount() const override { return static_cast<uint32_t>(controllers.size()); }
    std::optional<SdkController> Controller(uint32_t index) const override {
        return index < controllers.size() ? std::optional(controllers[index]) : std::nullopt;
    }
    void UpdateLeds(uint32_t index, std::span<const uint32_t> c) override {
        calls.push_back("leds " + std::to_string(index));
        colours.assign(c.begin(), c.end());
    }
    void UpdateZoneLeds(uint32_t index, uint32_t zone, std::span<const uint32_t> c) override {
        calls.push_back("zone " + std::to_string(index) + " " + std::to_string(zone));
        colours.assign(c.begin(), c.end());
    }
    void UpdateSingleLed(uint32_t index, uint32_t led, uint32_t colour) override {
        calls.push_back("led " + std::to_string(index) + " " + std::to_string(led) + " " +
                        std::to_string(colour));
    }
    void SetCustomMode(uint32_t index) override {
        calls.push_back("direct " + std::to_string(index));
    }
    void UpdateMode(uint32_t index, uint32_t m, const SdkMode& data, bool save) override {
        calls.push_back((save ? "save " : "mode ") + std::to_string(index) + " " +
                        std::to_string(m));
        mode = data;
    }
};

std::vector<uint8_t> Payload(const std::function<void(SdkWriter&)>& fill, bool sized = true) {
    SdkWriter writer;
    if (sized) {
        writer.U32(0);
    }
    fill(writer);
    if (sized) {
        writer.PatchU32(0, static_cast<uint32_t>(writer.Size()));
    }
    return writer.Take();
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST(SdkSession, ItAnswersTheCountAndTheVersionEvenWhenTheBytesComeOneByOne) {
    Recorder target;
    SdkSession session(target);
    std::vector<uint8_t> stream = SdkSession::Packet(0, SdkSession::kRequestControllerCount, {});
    SdkWriter version;
    version.U32(9);  // a newer client: both speak this server's highest
    const auto ask = SdkSession::Packet(0, SdkSession::kRequestProtocolVersion, version.Data());
    stream.insert(stream.end(), ask.begin(), ask.end());
    std::vector<uint8_t> out;
    for (uint8_t byte : stream) {
        ASSERT_TRUE(session.Feed(std::span(&byte, 1), out));
    }
    ASSERT_EQ(out.size(), 2u * (16 + 4));
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "ORGB");
    EXPECT_EQ(WordAt(out, 8), SdkSession::kRequestControllerCount);
    EXPECT_EQ(WordAt(out, 16), 1u);
    EXPECT_EQ(WordAt(out, 20 + 8), SdkSession::kRequestProtocolVersion);
    EXPECT_EQ(WordAt(out, 20 + 16), SdkSession::kHighestProtocol);
    EXPECT_EQ(session.Protocol(), SdkSession::kHighestProtocol);
    EXPECT_EQ(session.Packets(), 2u);
}

TEST(SdkSession, TheControllerBlockIsWrittenForTheVersionTheClientAsks) {
    Recorder target;
    for (uint32_t protocol : {0u, 1u, 3u, 4u}) {
        SdkSession session(target);
        SdkWriter asked;
        asked.U32(protocol);
        std::vector<uint8_t> out;
        ASSERT_TRUE(
            session.Feed(SdkSession::Packet(0, SdkSession::kRequestControllerData,
                                            protocol == 0 ? std::vector<uint8_t>{} : asked.Data()),
                         out));
        const std::vector<uint8_t> block(out.begin() + 16, out.end());
        ASSERT_EQ(WordAt(out, 12), block.size()) << protocol;
        EXPECT_EQ(WordAt(block, 0), block.size()) << protocol;
        SdkReader reader(block);
        reader.Skip(4);
        EXPECT_EQ(reader.I32(), kDeviceKeyboard);
        EXPECT_EQ(reader.String(), "KX520 keyboard");
        if (protocol >= 1) {
            EXPECT_EQ(reader.String(), "KX520") << protocol;
        }
        for (const char* text : {"Keyboard", "0105", "", "HID: /dev/hidraw3"}) {
            EXPECT_EQ(reader.String(), text) << protocol;
        }
        ASSERT_EQ(reader.U16(), 2);
        EXPECT_EQ(reader.I32(), 0);
        for (const SdkMode& expected : target.controllers[0].modes) {
            SdkMode wanted = expected;
            if (protocol < 3) {
                wanted.brightnessMax = 0;
            }
            EXPECT_EQ(ReadMode(reader, protocol), wanted) << protocol;
        }
        ASSERT_EQ(reader.U16(), 1);
        EXPECT_EQ(reader.String(), "Keys");
        EXPECT_EQ(reader.I32(), kZoneMatrix);
        reader.Skip(12);
        EXPECT_EQ(reader.U16(), 8 + 4 * 4);
        EXPECT_EQ(reader.U32(), 1u);
        EXPECT_EQ(reader.U32(), 4u);
        reader.Skip(16);
        if (protocol >= 4) {
            EXPECT_EQ(reader.U16(), 1);
            EXPECT_EQ(reader.String(), "Left");
            reader.Skip(12);
        }
        ASSERT_EQ(reader.U16(), 3) << protocol;
        EXPECT_EQ(reader.String(), "Key: Esc");
        reader.Skip(4 + 2 + 8 + 4 + 2 + 8 + 4);
        EXPECT_EQ(reader.U16(), 3);
        reader.Skip(12);
        EXPECT_EQ(reader.Left(), 0u) << protocol;
        EXPECT_FALSE(reader.Failed()) << protocol;
    }
}

TEST(SdkSession, ColoursAndModesReachTheirDevice) {
    Recorder target;
    SdkSession session(target);
    std::vector<uint8_t> out;
    SdkWriter version;
    version.U32(3);
    ASSERT_TRUE(session.Feed(
        SdkSession::Packet(0, SdkSession::kRequestProtocolVersion, version.Data()), out));
    out.clear();
    const auto leds = Payload([](SdkWriter& w) {
        w.U16(3);
        w.U32(SdkColour(0, 255, 0));
        w.U32(SdkColour(0, 255, 0));
        w.U32(SdkColour(0, 254, 0));
    });
    ASSERT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kSetCustomMode, {}), out));
    ASSERT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kUpdateLeds, leds), out));
    EXPECT_EQ(target.colours, (std::vector<uint32_t>{0xFF00, 0xFF00, 0xFE00}));
    const auto zone = Payload([](SdkWriter& w) {
        w.U32(0);
        w.U16(1);
        w.U32(7);
    });
    ASSERT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kUpdateZoneLeds, zone), out));
    const auto single = Payload(
        [](SdkWriter& w) {
            w.I32(2);
            w.U32(9);
        },
        false);
    ASSERT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kUpdateSingleLed, single), out));
    SdkMode breathing = target.controllers[0].modes[1];
    breathing.speed = 3;
    const auto mode = Payload([&](SdkWriter& w) {
        w.I32(1);
        WriteMode(w, breathing, 3);
    });
    ASSERT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kUpdateMode, mode), out));
    ASSERT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kSaveMode, mode), out));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"direct 0", "leds 0", "zone 0 0", "led 0 2 9",
                                                      "mode 0 1", "save 0 1"}));
    EXPECT_EQ(target.mode, breathing);
    EXPECT_TRUE(out.empty());  // none of these is answered
}

TEST(SdkSession, APacketThatDoesNotAddUpEndsTheSession) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const auto bad = [](uint32_t device, uint32_t id, const std::vector<uint8_t>& payload) {
        return SdkSession::Packet(device, id, payload);
    };
    std::vector<uint8_t> wrongMagic = bad(0, 0, {});
    wrongMagic[0] = 'X';
    std::vector<uint8_t> huge = bad(0, SdkSession::kUpdateLeds, {});
    huge[12] = 0;
    huge[13] = 0;
    huge[14] = 0x10;  // a payload of 1 MiB announced
    const auto sizeLies = [] {
        SdkWriter w;
        w.U32(99);
        w.U16(1);
        w.U32(0);
        return w.Take();
    }();
    const auto countLies = Payload([](SdkWriter& w) {
        w.U16(1000);
        w.U32(0);
    });
    const auto tooMany = Payload([](SdkWriter& w) {
        w.U16(4);
        for (int i = 0; i < 4; ++i) {
            w.U32(0);
        }
    });
    const auto noZone = Payload([](SdkWriter& w) {
        w.U32(5);
        w.U16(0);
    });
    const auto ledBelow = Payload(
        [](SdkWriter& w) {
            w.I32(-1);
            w.U32(0);
        },
        false);
    const auto modeBeyond = Payload([](SdkWriter& w) {
        w.I32(7);
        WriteMode(w, SdkMode{}, 0);
    });
    const auto modeCut = Payload([](SdkWriter& w) {
        w.I32(1);
        w.U16(40);  // a name longer than what follows
    });
    std::vector<uint8_t> version =
        bad(0, SdkSession::kRequestProtocolVersion, std::vector<uint8_t>{1, 2});
    const std::vector<Case> cases{
        {"magic", wrongMagic},
        {"payload over the limit", huge},
        {"size field", bad(0, SdkSession::kUpdateLeds, sizeLies)},
        {"colour count", bad(0, SdkSession::kUpdateLeds, countLies)},
        {"more colours than LEDs", bad(0, SdkSession::kUpdateLeds, tooMany)},
        {"no such device",
         bad(3, SdkSession::kUpdateLeds, Payload([](SdkWriter& w) { w.U16(0); }))},
        {"no such zone", bad(0, SdkSession::kUpdateZoneLeds, noZone)},
        {"LED below 0", bad(0, SdkSession::kUpdateSingleLed, ledBelow)},
        {"no such mode", bad(0, SdkSession::kUpdateMode, modeBeyond)},
        {"mode cut short", bad(0, SdkSession::kUpdateMode, modeCut)},
        {"version of two bytes", version},
        {"direct on no device", bad(9, SdkSession::kSetCustomMode, {})},
    };
    for (const Case& c : cases) {
        Recorder target;
        SdkSession session(target);
        std::vector<uint8_t> out;
        EXPECT_FALSE(session.Feed(c.bytes, out)) << c.what;
        EXPECT_TRUE(target.calls.empty()) << c.what;
    }
}

TEST(SdkSession, WhatItDoesNotOfferIsPassedOverAndANameIsKeptToItsZero) {
    Recorder target;
    SdkSession session(target);
    std::vector<uint8_t> out;
    const std::string name("OpenRGB client\0junk", 19);
    EXPECT_TRUE(session.Feed(SdkSession::Packet(0, SdkSession::kSetClientName,
                                                std::vector<uint8_t>(name.begin(), name.end())),
                             out));
    EXPECT_EQ(session.ClientName(), "OpenRGB client");
    EXPECT_TRUE(session.Feed(SdkSession::Packet(0, 150, std::vector<uint8_t>{1, 2, 3}),
                             out));  // profiles: not offered
    EXPECT_TRUE(session.Feed(
        SdkSession::Packet(0, SdkSession::kResizeZone, std::vector<uint8_t>(8, 0)), out));
    EXPECT_TRUE(out.empty());
    // A controller gone meanwhile is not answered; the session goes on.
    EXPECT_TRUE(session.Feed(SdkSession::Packet(4, SdkSession::kRequestControllerData, {}), out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace kx520::openrgb
