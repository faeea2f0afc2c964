#include "customcontrols/CAudioRecordUI.h"

#include <QPainter>
#include <algorithm>

#include "ui/AttributeValue.h"

namespace kx520 {

void CAudioRecordUI::SetSamples(std::span<const int> samples) {
    const size_t count = std::min(samples.size(), kSlots);
    for (size_t i = 0; i < count; ++i) {
        m_samples[i] = std::clamp(samples[i], 0, kFullScale);
    }
    update();
}

void CAudioRecordUI::ShowSpectrum(std::span<const uint32_t> values) {
    const size_t bars = std::min(kSlots, static_cast<size_t>(std::max(0, width()) / 2));
    if (bars == 0 || values.empty()) {
        return;
    }
    std::array<int, kSlots> fitted{};
    for (size_t bar = 0; bar < bars; ++bar) {
        const size_t first = bar * values.size() / bars;
        const size_t end = std::max(first + 1, (bar + 1) * values.size() / bars);
        uint32_t loudest = 0;
        for (size_t i = first; i < end && i < values.size(); ++i) {
            loudest = std::max(loudest, values[i]);
        }
        fitted[bar] = static_cast<int>(std::min<uint32_t>(loudest, kFullScale));
    }
    SetSamples(std::span<const int>(fitted.data(), bars));
}

bool CAudioRecordUI::SetAttribute(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("forecolor"), Qt::CaseInsensitive) != 0) {
        return CLabelUI::SetAttribute(name, value);
    }
    const auto colour = ui::ParseColour(value);
    if (!colour) {
        return false;
    }
    m_barColour = *colour;
    update();
    return true;
}

void CAudioRecordUI::PaintBkColor(QPainter& painter) {
    const QColor back = GetBkColor();
    painter.fillRect(rect(), back.isValid() && back.alpha() > 0 ? back : QColor(Qt::white));
    const int tall = height();
    if (tall <= 0) {
        return;
    }
    for (size_t slot = 0; slot < kSlots; ++slot) {
        const int x = 2 * static_cast<int>(slot);
        if (x >= width()) {
            break;
        }
        const int top = tall - m_samples[slot] * tall / kFullScale;
        if (top <= tall - 1) {
            painter.fillRect(QRect(x, top, 1, tall - top), m_barColour);
        }
    }
}

}  // namespace kx520
