// The OpenRGB SDK server of the running application, as a client on the
// machine's loopback speaks to it: the controllers it lists, Direct colours
// reaching the keyboard frame by frame, a mode choice reaching its light
// record, and clients that break the protocol or crowd it.
#include <gtest/gtest.h>
#include <json/json.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppProgram.h"
#include "openrgb/SdkController.h"
#include "openrgb/SdkSession.h"
#include "platform/SafeJson.h"
#include "protocol/CommandPacket.h"
#include "protocol/CommandSet.h"
#include "support/TempDir.h"
#include "support/TraceReader.h"

namespace kx520 {
namespace {

using openrgb::SdkSession;
using test::App;
using test::WaitFor;

// A port nothing listens on now.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class Client {
public:
    explicit Client(uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    bool Send(const std::vector<uint8_t>& bytes) {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    bool Send(uint32_t device, uint32_t id, const std::vector<uint8_t>& payload = {}) {
        return Send(SdkSession::Packet(device, id, payload));
    }
    // One whole packet's payload, or nothing within `ms`.
    std::optional<std::vector<uint8_t>> Receive(int ms = 3000) {
        std::vector<uint8_t> header;
        if (!Read(header, SdkSession::kHeaderBytes, ms)) {
            return std::nullopt;
        }
        const uint32_t size =
            header[12] | header[13] << 8 | header[14] << 16 | uint32_t{header[15]} << 24;
        std::vector<uint8_t> payload;
        if (!Read(payload, size, ms)) {
            return std::nullopt;
        }
        return payload;
    }
    // True once the server closed this connection.
    bool Closed(int ms = 3000) {
        pollfd entry{m_fd, POLLIN, 0};
        if (::poll(&entry, 1, ms) <= 0) {
            return false;
        }
        uint8_t byte = 0;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    bool Read(std::vector<uint8_t>& into, size_t count, int ms) {
        while (into.size() < count) {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, ms) <= 0) {
                return false;
            }
            uint8_t chunk[4096];
            const ssize_t got = ::recv(m_fd, chunk, std::min(sizeof chunk, count - into.size()), 0);
            if (got <= 0) {
                return false;
            }
            into.insert(into.end(), chunk, chunk + got);
        }
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
};

std::vector<uint8_t> Word(uint32_t value) {
    openrgb::SdkWriter writer;
    writer.U32(value);
    return writer.Take();
}

struct Described {
    int32_t type = -1;
    std::string name;
    std::vector<openrgb::SdkMode> modes;
    std::vector<std::string> leds;
    uint32_t matrixHeight = 0;
    uint32_t matrixWidth = 0;
};

// The controller block of protocol 4, read as a client reads it.
std::optional<Described> Describe(const std::vector<uint8_t>& block) {
    openrgb::SdkReader reader(block);
    Described d;
    reader.U32();
    d.type = reader.I32().value_or(-1);
    d.name = reader.String().value_or("");
    for (int i = 0; i < 5; ++i) {
        reader.String();
    }
    const uint16_t modes = reader.U16().value_or(0);
    reader.I32();
    for (uint16_t i = 0; i < modes; ++i) {
        if (auto mode = openrgb::ReadMode(reader, 4)) {
            d.modes.push_back(*mode);
        }
    }
    const uint16_t zones = reader.U16().value_or(0);
    for (uint16_t z = 0; z < zones; ++z) {
        reader.String();
        reader.Skip(16);
        const uint16_t matrix = reader.U16().value_or(0);
        if (matrix > 0) {
            d.matrixHeight = reader.U32().value_or(0);
            d.matrixWidth = reader.U32().value_or(0);
            reader.Skip(matrix - 8u);
        }
        const uint16_t segments = reader.U16().value_or(0);
        for (uint16_t s = 0; s < segments; ++s) {
            reader.String();
            reader.Skip(12);
        }
    }
    const uint16_t leds = reader.U16().value_or(0);
    for (uint16_t i = 0; i < leds; ++i) {
        d.leds.push_back(reader.String().value_or(""));
        reader.U32();
    }
    const uint16_t colours = reader.U16().value_or(0);
    reader.Skip(4u * colours);
    if (reader.Failed() || reader.Left() != 0) {
        return std::nullopt;
    }
    return d;
}

// Whether some frame streamed to the keyboard had at least 100 keys green
// and nothing but green or dark: that frame, else nothing.
std::vector<uint8_t> LastGreenFrame(const std::string& trace) {
    std::vector<uint8_t> found;
    std::vector<uint8_t> building;
    for (const test::TraceLine& line : test::Requests(test::ReadTrace(trace))) {
        if (line.product != "keyboard" || line.Command() != protocol::kCmdStreamLight) {
            continue;
        }
        if (line.Offset() == 0) {
            building.clear();
        }
        building.resize(std::max<size_t>(building.size(), line.Offset() + line.Length()));
        std::copy_n(line.report.begin() + protocol::kDataByte, line.Length(),
                    building.begin() + line.Offset());
        if (building.size() < 378) {
            continue;
        }
        size_t green = 0;
        bool other = false;
        for (size_t p = 0; p + 2 < building.size(); p += 3) {
            const bool isGreen = building[p] == 0 && building[p + 1] == 0 && building[p + 2] >= 254;
            green += isGreen ? 1 : 0;
            other = other || (!isGreen && (building[p] | building[p + 1] | building[p + 2]) != 0);
        }
        if (green >= 100 && !other) {
            found = building;
        }
    }
    return found;
}

bool AllConnected(size_t count) {
    const Json::Value status = test::Status();
    size_t connected = 0;
    for (const Json::Value& option : status["options"]) {
        connected += option["connected"].asBool() ? 1 : 0;
    }
    return connected == count;
}

// The four virtual devices connected and the server on a free port.
class FourDevicesServed : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<App>("--simulate=keyboard,mouse,mousepad,headset --automation",
                                    "QT_QPA_PLATFORM=offscreen KX520_SIM_TRACE='" + trace + "'");
        ASSERT_TRUE(app->Ready()) << app->Errors();
        ASSERT_TRUE(WaitFor([] { return AllConnected(4); }));
        port = FreePort();
    }

    test::TempDir temp;
    const std::string trace = temp.Path() + "/trace";
    std::unique_ptr<App> app;
    uint16_t port = 0;
};

TEST_F(FourDevicesServed, AClientListsTheDevicesPaintsTheKeyboardGreenAndChoosesAMode) {
    const test::ProgramRun on = test::Ctl("openrgb on " + std::to_string(port) + " --json");
    ASSERT_EQ(on.exitCode, 0) << on.err;
    EXPECT_TRUE(json::Parse(on.out).value_or(Json::Value())["listening"].asBool());

    Client client(port);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(
        client.Send(0, SdkSession::kSetClientName, std::vector<uint8_t>{'t', 'e', 's', 't', 0}));
    ASSERT_TRUE(client.Send(0, SdkSession::kRequestProtocolVersion, Word(4)));
    ASSERT_EQ(client.Receive(), Word(4));
    ASSERT_TRUE(client.Send(0, SdkSession::kRequestControllerCount));
    const auto count = client.Receive();
    ASSERT_TRUE(count);
    ASSERT_EQ(*count, Word(4));
    std::optional<uint32_t> keyboard;
    std::optional<Described> keys;
    for (uint32_t index = 0; index < 4; ++index) {
        ASSERT_TRUE(client.Send(index, SdkSession::kRequestControllerData, Word(4)));
        const auto block = client.Receive();
        ASSERT_TRUE(block) << index;
        const auto described = Describe(*block);
        ASSERT_TRUE(described) << index;
        EXPECT_FALSE(described->leds.empty()) << described->name;
        EXPECT_EQ(described->modes.front().name, "Direct") << described->name;
        if (described->type == openrgb::kDeviceKeyboard) {
            keyboard = index;
            keys = described;
        }
    }
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keys->leds.size(), 126u);
    EXPECT_EQ(keys->leds[0].rfind("Key: ", 0), 0u);
    EXPECT_NE(std::find(keys->leds.begin(), keys->leds.end(), "Key: Esc"), keys->leds.end())
        << keys->leds[0];
    EXPECT_EQ(keys->matrixHeight, 6u);
    EXPECT_EQ(keys->matrixWidth, 23u);

    // Every key green in Direct: the frames the keyboard is streamed carry
    // green (red, blue, green on the wire; full level shows 255 as 254) at
    // every key it has.
    openrgb::SdkWriter leds;
    leds.U32(0);
    leds.U16(126);
    for (int i = 0; i < 126; ++i) {
        leds.U32(openrgb::SdkColour(0, 255, 0));
    }
    leds.PatchU32(0, static_cast<uint32_t>(leds.Size()));
    ASSERT_TRUE(client.Send(*keyboard, SdkSession::kSetCustomMode));
    ASSERT_TRUE(client.Send(*keyboard, SdkSession::kUpdateLeds, leds.Data()));
    EXPECT_TRUE(WaitFor([&] { return !LastGreenFrame(trace).empty(); }));

    // A mode by its name goes to the keyboard as its lighting page sends it.
    const auto breathing =
        std::find_if(keys->modes.begin(), keys->modes.end(),
                     [](const openrgb::SdkMode& mode) { return mode.name == "Breathing"; });
    ASSERT_NE(breathing, keys->modes.end());
    openrgb::SdkWriter mode;
    mode.U32(0);
    mode.I32(static_cast<int32_t>(breathing - keys->modes.begin()));
    openrgb::SdkMode chosen = *breathing;
    chosen.speed = 1;
    openrgb::WriteMode(mode, chosen, 4);
    mode.PatchU32(0, static_cast<uint32_t>(mode.Size()));
    ASSERT_TRUE(client.Send(*keyboard, SdkSession::kUpdateMode, mode.Data()));
    EXPECT_TRUE(WaitFor([&] {
        const Json::Value light =
            json::Parse(test::Ctl("lighting keyboard --json").out).value_or(Json::Value());
        return light["mode"].asInt() == breathing->value && light["speed"].asInt() == 1;
    }));
    const Json::Value status =
        json::Parse(test::Ctl("openrgb status --json").out).value_or(Json::Value());
    ASSERT_EQ(status["clients"].size(), 1u);
    EXPECT_EQ(status["clients"][0]["name"].asString(), "test");
    EXPECT_EQ(status["clients"][0]["protocol"].asInt(), 4);
}

TEST(OpenRgbServer, BrokenAndCrowdingClientsAreClosedAndTheApplicationGoesOn) {
    App app("--simulate=keyboard --automation", "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(app.Ready()) << app.Errors();
    const uint16_t port = FreePort();
    ASSERT_EQ(test::Ctl("openrgb on " + std::to_string(port)).exitCode, 0);
    {
        Client garbage(port);
        ASSERT_TRUE(garbage.Send(std::vector<uint8_t>(20, 'x')));
        EXPECT_TRUE(garbage.Closed());
    }
    {
        Client liar(port);
        openrgb::SdkWriter claim;
        claim.U32(0);
        claim.U16(60000);  // 60000 colours claimed, none sent
        claim.PatchU32(0, static_cast<uint32_t>(claim.Size()));
        ASSERT_TRUE(liar.Send(0, SdkSession::kUpdateLeds, claim.Data()));
        EXPECT_TRUE(liar.Closed());
    }
    {
        Client huge(port);
        std::vector<uint8_t> header = SdkSession::Packet(0, SdkSession::kUpdateLeds, {});
        header[14] = 0x10;  // 1 MiB announced
        ASSERT_TRUE(huge.Send(header));
        EXPECT_TRUE(huge.Closed());
    }
    // A hundred at once: eight are served, the rest closed.
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < 100; ++i) {
        crowd.push_back(std::make_unique<Client>(port));
    }
    int served = 0;
    for (auto& client : crowd) {
        if (client->Send(0, SdkSession::kRequestControllerCount) && client->Receive(500)) {
            ++served;
        }
    }
    EXPECT_EQ(served, 8);
    EXPECT_EQ(test::Ctl("status").exitCode, 0);
    crowd.clear();
    ASSERT_EQ(test::Ctl("openrgb off").exitCode, 0);
    EXPECT_FALSE(Client(port).Connected());
}

// The openrgb-sdk client from npm, as other programs run it: what it saw.
Json::Value NodeClient(uint16_t port, const std::string& action) {
    const test::ProgramRun run =
        test::Shell("NODE_PATH='" KX520_NODE_MODULES "' node '" KX520_TESTS_DIR
                    "/scripting/openrgb-client.js' " +
                    std::to_string(port) + " " + action);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::Parse(run.out).value_or(Json::Value());
}

TEST_F(FourDevicesServed, TheOpenRgbSdkClientFromNpmListsPaintsAndChoosesModes) {
    if (test::RunShell("command -v node").exitCode != 0 ||
        test::RunShell("test -d '" KX520_NODE_MODULES "/openrgb-sdk'").exitCode != 0) {
        GTEST_SKIP()
            << "needs node and openrgb-sdk (scripts/install-deps.sh puts it in build/node)";
    }
    ASSERT_EQ(test::Ctl("openrgb on " + std::to_string(port)).exitCode, 0);

    const Json::Value seen = NodeClient(port, "green");
    ASSERT_EQ(seen["count"].asInt(), 4) << seen.toStyledString();
    const Json::Value* keys = nullptr;
    for (const Json::Value& device : seen["devices"]) {
        if (device["leds"].size() == 126) {
            keys = &device;
        }
    }
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ((*keys)["leds"][0].asString().rfind("Key: ", 0), 0u);
    EXPECT_EQ((*keys)["modes"][0].asString(), "Direct");
    // Every key it has went green on the wire while the client was there.
    EXPECT_FALSE(LastGreenFrame(trace).empty());

    NodeClient(port, "breathing");
    EXPECT_TRUE(WaitFor([] {
        return json::Parse(test::Ctl("lighting keyboard --json").out)
                   .value_or(Json::Value())["effectText"]
                   .asString() == "Breathing";
    }));
}

}  // namespace
}  // namespace kx520
