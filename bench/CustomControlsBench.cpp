// Painting the application's own drawn controls at their largest: a pie
// and a bar chart of 18 items, 500 level bars, a ring. Each against a
// 16 ms frame (the ratio counter); the whole window repaints far less often.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <vector>

#include "customcontrols/CAudioRecordUI.h"
#include "customcontrols/CChartViewUI.h"
#include "customcontrols/CCircleProgressUI.h"

namespace {

using namespace kx520;

constexpr double kFrameUs = 16000.0;

void Paint(benchmark::State& state, ui::CControlUI& control, int width, int height) {
    control.resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["ratio_to_16ms_frame"] = us / static_cast<double>(state.iterations()) / kFrameUs;
}

void Fill(CChartViewUI& chart) {
    for (int i = 0; i < 18; ++i) {
        chart.AddItem(QStringLiteral("Item %1").arg(i + 1), 1.0 + i);
    }
}

void BM_PaintPieOf18Items(benchmark::State& state) {
    CChartViewUI chart;
    Fill(chart);
    Paint(state, chart, 400, 420);
}
BENCHMARK(BM_PaintPieOf18Items)->Unit(benchmark::kMicrosecond);

void BM_PaintBarsOf18Items(benchmark::State& state) {
    CChartViewUI chart;
    chart.SetAttribute(QStringLiteral("view"), QStringLiteral("histpgram"));
    chart.SetAttribute(QStringLiteral("pillarimagewidth"), QStringLiteral("12"));
    Fill(chart);
    Paint(state, chart, 900, 300);
}
BENCHMARK(BM_PaintBarsOf18Items)->Unit(benchmark::kMicrosecond);

void BM_PaintLevelsOf500Bars(benchmark::State& state) {
    CAudioRecordUI levels;
    std::vector<int> samples(CAudioRecordUI::kSlots);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int>(i * 16 % 8192);
    }
    levels.SetSamples(samples);
    Paint(state, levels, 1000, 120);
}
BENCHMARK(BM_PaintLevelsOf500Bars)->Unit(benchmark::kMicrosecond);

void BM_PaintRing(benchmark::State& state) {
    CCircleProgressUI ring;
    ring.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FF23262E"));
    ring.SetValue(65);
    Paint(state, ring, 200, 200);
}
BENCHMARK(BM_PaintRing)->Unit(benchmark::kMicrosecond);

}  // namespace
