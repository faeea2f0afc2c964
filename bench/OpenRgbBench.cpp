// The OpenRGB SDK server's own share of a Direct frame: taking a client's
// 126-colour UpdateLeds packet apart, against the 7 ms the keyboard's bus
// needs for the frame it becomes (7 packets at one report per millisecond);
// and writing a keyboard's controller block, once per client and list change.
#include <benchmark/benchmark.h>

#include <vector>

#include "openrgb/SdkSession.h"

namespace {

using namespace kx520::openrgb;

constexpr double kFrameOnTheBusUs = 7000.0;

struct Target : SdkTarget {
    SdkController keyboard;
    size_t painted = 0;
    Target() {
        keyboard.name = "KX520 PRO Keyboard";
        keyboard.modes.resize(20);
        for (auto& mode : keyboard.modes) {
            mode.name = "Effect";
            mode.colors = {0};
        }
        keyboard.zones.resize(1);
        keyboard.zones[0].ledsCount = 126;
        keyboard.zones[0].matrixHeight = 6;
        keyboard.zones[0].matrixWidth = 23;
        keyboard.zones[0].matrix.assign(6 * 23, 0);
        for (int i = 0; i < 126; ++i) {
            keyboard.leds.push_back({"Key: Esc", static_cast<uint32_t>(i)});
            keyboard.colors.push_back(0);
        }
    }
    uint32_t ControllerCount() const override { return 1; }
    std::optional<SdkController> Controller(uint32_t) const override { return keyboard; }
    void UpdateLeds(uint32_t, std::span<const uint32_t> colours) override {
        painted += colours.size();
    }
    void UpdateZoneLeds(uint32_t, uint32_t, std::span<const uint32_t>) override {}
    void UpdateSingleLed(uint32_t, uint32_t, uint32_t) override {}
    void SetCustomMode(uint32_t) override {}
    void UpdateMode(uint32_t, uint32_t, const SdkMode&, bool) override {}
};

void BM_DirectFrameTakenApart(benchmark::State& state) {
    Target target;
    SdkSession session(target);
    SdkWriter payload;
    payload.U32(0);
    payload.U16(126);
    for (int i = 0; i < 126; ++i) {
        payload.U32(SdkColour(0, 255, 0));
    }
    payload.PatchU32(0, static_cast<uint32_t>(payload.Size()));
    const auto packet = SdkSession::Packet(0, SdkSession::kUpdateLeds, payload.Data());
    std::vector<uint8_t> out;
    for (auto _ : state) {
        session.Feed(packet, out);
    }
    state.counters["bus_bound_us"] = kFrameOnTheBusUs;
    benchmark::DoNotOptimize(target.painted);
}
BENCHMARK(BM_DirectFrameTakenApart)->Unit(benchmark::kMicrosecond);

void BM_KeyboardControllerBlock(benchmark::State& state) {
    Target target;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ControllerBlock(target.keyboard, 4));
    }
}
BENCHMARK(BM_KeyboardControllerBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
