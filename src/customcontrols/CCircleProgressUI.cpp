#include "customcontrols/CCircleProgressUI.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kx520 {

int CCircleProgressUI::SweepDegrees() const {
    const int range = GetMaxValue() - GetMinValue();
    if (range <= 0) {
        return 0;  // no range: nothing to show a share of
    }
    const double degrees = static_cast<double>(GetValue()) / range * 360.0;
    return std::clamp(static_cast<int>(degrees), 0, 360);
}

void CCircleProgressUI::PaintBkColor(QPainter& painter) {
    const QColor colour = GetBkColor();
    if (!colour.isValid() || colour.alpha() == 0 || width() <= 0 || height() <= 0) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(rect()));
}

void CCircleProgressUI::PaintStatusImage(QPainter& painter) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (const int sweep = SweepDegrees(); sweep > 0) {
        painter.setBrush(ForeColor());
        // Qt counts angles anticlockwise from three o'clock in 1/16 degree:
        // six o'clock is -90°, and clockwise is negative.
        painter.drawPie(QRectF(rect()), -90 * 16, -sweep * 16);
    }
    const double inset = kRingWidth * Scale();
    const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (inner.width() > 0 && inner.height() > 0) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(inner);
    }
}

}  // namespace kx520
