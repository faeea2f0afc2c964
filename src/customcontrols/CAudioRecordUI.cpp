#include "customcontrols/CAudioRecordUI.h"

#include <QPainter>
#include <algorithm>

namespace kx520 {

void CAudioRecordUI::SetSamples(std::span<const int> samples) {
    const size_t count = std::min(samples.size(), kSlots);
    for (size_t i = 0; i < count; ++i) {
        m_samples[i] = std::clamp(samples[i], 0, kFullScale);
    }
    update();
}

void CAudioRecordUI::PaintBkColor(QPainter& painter) {
    painter.fillRect(rect(), Qt::white);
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
            painter.fillRect(QRect(x, top, 1, tall - top), Qt::black);
        }
    }
}

}  // namespace kx520
