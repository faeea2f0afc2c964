// The skin's own drawn controls, rendered off screen and read pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "builder/CControlFactory.h"
#include "customcontrols/CAudioRecordUI.h"
#include "customcontrols/CChartViewUI.h"
#include "customcontrols/CCircleProgressUI.h"
#include "customcontrols/CustomControls.h"

namespace kx520 {
namespace {

QImage Render(ui::CControlUI& control, int width, int height) {
    control.resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Within a few steps of a colour: edges are anti-aliased.
bool Near(const QColor& seen, const QColor& wanted) {
    return std::abs(seen.red() - wanted.red()) < 8 && std::abs(seen.green() - wanted.green()) < 8 &&
           std::abs(seen.blue() - wanted.blue()) < 8;
}

TEST(CustomControls, EachIsMadeByTheFactoryUnderItsClassText) {
    RegisterCustomControls();
    for (const char* name : {"CircleProgress", "ChartView", "Wnd", "AudioRecord", "HandImgButton", "HandImgSelectButton",
                             "RedioMacroButton", "ComboEditContainerElement"}) {
        std::unique_ptr<ui::CControlUI> control(ui::CControlFactory::Instance().CreateControl(QLatin1String(name)));
        ASSERT_NE(control, nullptr) << name;
        if (QLatin1String(name) != QLatin1String("ChartView")) {
            EXPECT_EQ(control->GetClass(), QLatin1String(name));
        }
    }
}

TEST(CircleProgress, TheRingFollowsTheValueFromSixOClockClockwiseAroundAWhiteMiddle) {
    struct Case {
        int value;
        QColor bottom;  // just inside the ring at six o'clock, left of the start
        QColor left;    // nine o'clock: a quarter turn clockwise from six
        QColor top;     // twelve o'clock: half a turn
        int sweep;
    };
    const QColor back(0x20, 0x20, 0x20);
    const QColor fore(0x2F, 0x80, 0xED);
    for (const Case& c : {Case{0, back, back, back, 0}, Case{30, fore, fore, back, 108},
                          Case{60, fore, fore, fore, 216}, Case{100, fore, fore, fore, 360},
                          Case{250, fore, fore, fore, 360}}) {
        CCircleProgressUI ring;
        ring.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FF202020"));
        ring.SetAttribute(QStringLiteral("forecolor"), QStringLiteral("#FF2F80ED"));
        ring.SetValue(c.value);
        EXPECT_EQ(ring.SweepDegrees(), c.sweep) << c.value;
        const QImage image = Render(ring, 100, 100);
        EXPECT_TRUE(Near(image.pixelColor(47, 95), c.bottom)) << c.value;
        EXPECT_TRUE(Near(image.pixelColor(4, 50), c.left)) << c.value;
        EXPECT_TRUE(Near(image.pixelColor(50, 4), c.top)) << c.value;
        EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white)) << c.value;
    }
    CCircleProgressUI empty;  // no range: no share to show
    empty.SetMaxValue(0);
    empty.SetValue(5);
    EXPECT_EQ(empty.SweepDegrees(), 0);
}

TEST(ChartView, APieOfOneItemIsAFullDiscInTheFirstColourAndColoursComeRoundAfter18) {
    CChartViewUI pie;
    pie.SetAttribute(QStringLiteral("showtext"), QStringLiteral("false"));
    pie.AddItem(QStringLiteral("all"), 5);
    QImage image = Render(pie, 120, 120);
    for (const QPoint at : {QPoint(60, 60), QPoint(20, 60), QPoint(60, 100), QPoint(95, 60)}) {
        EXPECT_EQ(image.pixelColor(at), CChartViewUI::Palette()[0]) << at.x() << "," << at.y();
    }
    // 18 thin slices, then a 19th taking almost all of the circle.
    pie.ClearItems();
    for (int i = 0; i < 18; ++i) {
        pie.AddItem(QString::number(i), 0.01);
    }
    pie.AddItem(QStringLiteral("19th"), 1000);
    image = Render(pie, 120, 120);
    EXPECT_EQ(image.pixelColor(60, 100), CChartViewUI::Palette()[0]);
    EXPECT_EQ(CChartViewUI::Palette().size(), 18u);
}

TEST(ChartView, NothingIsDrawnWithoutItemsATotalOrRoom) {
    struct Case {
        std::vector<double> values;
        int width;
    };
    for (const Case& c : {Case{{}, 120}, Case{{0, 0}, 120}, Case{{-3, 2}, 120}, Case{{4}, 0}}) {
        CChartViewUI chart;
        for (double value : c.values) {
            chart.AddItem(QStringLiteral("x"), value);
        }
        const QImage image = Render(chart, std::max(c.width, 1), 120);
        if (c.width > 0) {
            EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::black)) << c.values.size();
        }
    }
    CChartViewUI bars;  // bars of no width have nowhere to stand
    bars.SetAttribute(QStringLiteral("view"), QStringLiteral("histpgram"));
    bars.SetAttribute(QStringLiteral("items"), QStringLiteral("a:3;b:5"));
    EXPECT_EQ(Render(bars, 120, 120).pixelColor(30, 80), QColor(Qt::black));
}

TEST(ChartView, OnlyTheExactViewNameHistpgramChoosesBars) {
    struct Case {
        const char* value;
        CChartViewUI::View view;
    };
    CChartViewUI chart;
    for (const Case& c : {Case{"histpgram", CChartViewUI::View::kHistogram}, Case{"Pie", CChartViewUI::View::kHistogram},
                          Case{"pie", CChartViewUI::View::kPie}, Case{"histogram", CChartViewUI::View::kPie},
                          Case{"HISTPGRAM", CChartViewUI::View::kPie}}) {
        chart.SetAttribute(QStringLiteral("view"), QLatin1String(c.value));
        EXPECT_EQ(chart.GetView(), c.view) << c.value;
    }
}

TEST(ChartView, BarsStandInProportionToTheLargestWithTheirLabelsBelow) {
    CChartViewUI bars;
    bars.SetAttribute(QStringLiteral("view"), QStringLiteral("histpgram"));
    bars.SetAttribute(QStringLiteral("pillarimagewidth"), QStringLiteral("20"));
    bars.SetAttribute(QStringLiteral("showtext"), QStringLiteral("false"));
    bars.SetAttribute(QStringLiteral("items"), QStringLiteral("low:1;high:4;broken;also:x"));
    ASSERT_EQ(bars.Items().size(), 2u);
    // Width 100 and bars of 20: gaps of 10; the bars stand at 10 and 40.
    const QImage image = Render(bars, 100, 100);
    EXPECT_EQ(image.pixelColor(50, 5), CChartViewUI::Palette()[1]);  // the highest is full height
    EXPECT_EQ(image.pixelColor(20, 80), CChartViewUI::Palette()[0]);  // a quarter of it
    EXPECT_EQ(image.pixelColor(20, 70), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 95), QColor(Qt::black));  // the gap
}

TEST(AudioRecord, SamplesAreBarsTwoPixelsApartOnWhiteAndStartSilent) {
    CAudioRecordUI levels;
    EXPECT_EQ(levels.Sample(100), 0);
    QImage image = Render(levels, 20, 100);
    EXPECT_EQ(image.pixelColor(0, 99), QColor(Qt::white));
    const std::vector<int> samples = {8192, 4096, 0, 99999, -5};
    levels.SetSamples(samples);
    EXPECT_EQ(levels.Sample(3), 8192);  // clamped to the scale
    EXPECT_EQ(levels.Sample(4), 0);
    image = Render(levels, 20, 100);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));    // full: the whole height
    EXPECT_EQ(image.pixelColor(1, 50), QColor(Qt::white));   // between bars
    EXPECT_EQ(image.pixelColor(2, 49), QColor(Qt::white));   // half: from the middle down
    EXPECT_EQ(image.pixelColor(2, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(4, 99), QColor(Qt::white));   // silence draws nothing
    // The skin's colours in place of white and black.
    levels.SetAttribute(QStringLiteral("bkcolor"), QStringLiteral("#FF23262E"));
    levels.SetAttribute(QStringLiteral("forecolor"), QStringLiteral("#FF2F80ED"));
    image = Render(levels, 20, 100);
    EXPECT_EQ(image.pixelColor(1, 50), QColor(0x23, 0x26, 0x2E));
    EXPECT_EQ(image.pixelColor(0, 50), QColor(0x2F, 0x80, 0xED));
}

TEST(AudioRecord, ASpectrumIsFittedToTheWidthEachBarTheLoudestOfItsShare) {
    CAudioRecordUI levels;
    levels.resize(20, 100);  // ten bars
    std::vector<uint32_t> spectrum(500, 100);
    spectrum[283] = 6000;   // 1 kHz: bar 5 holds values 250-299
    spectrum[499] = 99999;  // beyond the scale: full
    levels.ShowSpectrum(spectrum);
    EXPECT_EQ(levels.Sample(5), 6000);
    EXPECT_EQ(levels.Sample(4), 100);
    EXPECT_EQ(levels.Sample(9), 8192);
    EXPECT_EQ(levels.Sample(10), 0);  // no bar beyond the width
    levels.resize(0, 100);
    levels.ShowSpectrum(std::vector<uint32_t>(500, 7000));  // no room: nothing changes
    EXPECT_EQ(levels.Sample(5), 6000);
}

}  // namespace
}  // namespace kx520
