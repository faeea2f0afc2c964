#include "customcontrols/CChartViewUI.h"

#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/ImageString.h"

namespace kx520 {

namespace {

constexpr int kLegendWidth = 100;
constexpr int kMargin = 5;
constexpr int kLegendRow = 18;
constexpr int kLegendGap = 4;
constexpr int kLabelBand = 25;

bool IsTrue(const QString& value) {
    return value == QLatin1String("true");
}

}  // namespace

const std::vector<QColor>& CChartViewUI::Palette() {
    static const std::vector<QColor> colours = {
        QColor(0x3F96F5), QColor(0xFF5A01), QColor(0x6AF4C0), QColor(0xF5EA6A), QColor(0xFC7B97),
        QColor(0xA2F53F), QColor(0x9D90FC), QColor(0xD290FC), QColor(0x7FB0CB), QColor(0xF4C471),
        QColor(0xA2C285), QColor(0xBD1717), QColor(0xBD17B3), QColor(0x6117BD), QColor(0x172BBD),
        QColor(0x12884C), QColor(0x887912), QColor(0x882612)};
    return colours;
}

void CChartViewUI::AddItem(const QString& label, double value) {
    m_items.push_back({label, std::isfinite(value) ? value : 0.0});
    update();
}

void CChartViewUI::ClearItems() {
    m_items.clear();
    update();
}

bool CChartViewUI::SetAttribute(const QString& name, const QString& value) {
    // The base sees every attribute first (its own, such as "font" and
    // "textcolor", take effect there).
    const bool base = CControlUI::SetAttribute(name, value);
    if (name == QLatin1String("view")) {
        // Only these exact spellings choose a view; anything else keeps it.
        if (value == QLatin1String("pie")) {
            m_view = View::kPie;
        } else if (value == QLatin1String("histpgram")) {
            m_view = View::kHistogram;
        }
    } else if (name == QLatin1String("shadowimage")) {
        m_shadowImage = value;
    } else if (name == QLatin1String("shadowimageheight")) {
        m_shadowImageHeight = value.toInt();
    } else if (name == QLatin1String("pillarimage")) {
        m_pillarImage = value;
    } else if (name == QLatin1String("pillarimagewidth")) {
        m_pillarWidth = value.toInt();
    } else if (name == QLatin1String("showhtml")) {
        m_showHtml = IsTrue(value);
    } else if (name == QLatin1String("showtext")) {
        m_showText = IsTrue(value);
    } else if (name == QLatin1String("items")) {
        m_items.clear();
        for (const QString& entry : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
            bool number = false;
            const double amount = colon < 0 ? 0.0 : entry.mid(colon + 1).toDouble(&number);
            if (number) {
                AddItem(entry.left(colon), amount);
            }
        }
    } else {
        return base;
    }
    update();
    return true;
}

void CChartViewUI::PaintStatusImage(QPainter& painter) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (m_view == View::kPie) {
        PaintPie(painter);
    } else {
        PaintHistogram(painter);
    }
}

void CChartViewUI::PaintLabel(QPainter& painter, const QRect& rect, const QString& label,
                              Qt::Alignment align) const {
    painter.setFont(ControlFont());
    const QColor colour = GetTextColor().isValid() ? GetTextColor() : QColor(Qt::black);
    if (!m_showHtml) {
        painter.setPen(colour);
        painter.drawText(rect, static_cast<int>(align | Qt::TextSingleLine), label);
        return;
    }
    QTextDocument document;
    document.setDefaultFont(ControlFont());
    document.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(colour.name()));
    document.setHtml(QStringLiteral("<body>%1</body>").arg(label));
    document.setTextWidth(rect.width());
    const double top = align & Qt::AlignVCenter ? (rect.height() - document.size().height()) / 2 : 0.0;
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.left(), rect.top() + top);
    document.drawContents(&painter);
    painter.restore();
}

void CChartViewUI::PaintPie(QPainter& painter) {
    const double total = std::accumulate(m_items.begin(), m_items.end(), 0.0,
                                         [](double sum, const ChartItem& item) { return sum + item.value; });
    if (m_items.empty() || !(total > 0.0)) {
        return;  // no slices to share a circle out
    }
    const double scale = Scale();
    const int legend = m_showText ? qRound(kLegendWidth * scale) : 0;
    const int margin = qRound(kMargin * scale);
    const int row = qRound(kLegendRow * scale);
    const int gap = qRound(kLegendGap * scale);
    const int available = width() - legend - 2 * margin;
    const int tall = height() - 2 * margin;
    const int d = std::min(available, tall);
    if (d <= 0) {
        return;
    }
    const int x0 = (available - d) / 2 + margin;
    const int y0 = (tall - d) / 2 + margin;
    const int n = static_cast<int>(m_items.size());
    int y = std::max((tall - row * n - gap * n) / 2, margin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double shade = 4 * scale;
    painter.setBrush(QColor(30, 30, 30, 30));
    painter.drawEllipse(QRectF(x0 - shade, y0 - shade, d + 2 * shade, d + 2 * shade));
    painter.setBrush(QColor(100, 100, 100, 100));
    painter.drawEllipse(QRectF(x0 - scale, y0 - scale, d + 2 * scale, d + 2 * scale));
    double angle = 0.0;
    for (int i = 0; i < n; ++i) {
        const ChartItem& item = m_items[static_cast<size_t>(i)];
        const double sweep = item.value / total * 360.0;
        const QColor colour = Palette()[static_cast<size_t>(i) % Palette().size()];
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Clockwise from three o'clock, as the angles are counted.
        painter.drawPie(QRectF(x0, y0, d, d), qRound(-angle * 16), qRound(-sweep * 16));
        angle += sweep;
        if (!m_showText) {
            continue;
        }
        const QRect legendRow(x0 + d + 2 * margin, y, legend + row, row);
        if (legendRow.intersects(rect())) {
            painter.fillRect(QRect(legendRow.left(), legendRow.top(), row, row), colour);
            const QRect text(legendRow.left() + row + margin, legendRow.top(), legendRow.width() - row - margin, row);
            PaintLabel(painter, text, item.label, Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += row + gap;
    }
}

void CChartViewUI::DrawOrForget(QPainter& painter, const QRect& rect, QString& image) {
    if (image.isEmpty()) {
        return;
    }
    if (!ui::DrawImageString(painter, rect, image, Scale())) {
        image.clear();
    }
}

void CChartViewUI::PaintHistogram(QPainter& painter) {
    const double scale = Scale();
    const int band = m_showText ? qRound(kLabelBand * scale) : 0;
    const int bottom = height() - band;
    if (!m_shadowImage.isEmpty()) {
        const int shadow = qRound(m_shadowImageHeight * scale);
        DrawOrForget(painter, QRect(0, bottom - shadow, width(), shadow), m_shadowImage);
    }
    double highest = 0.0;
    for (const ChartItem& item : m_items) {
        highest = std::max(highest, item.value);
    }
    const int pillar = qRound(m_pillarWidth * scale);
    if (m_items.empty() || pillar <= 0) {
        return;  // a bar of no width has no gap to stand in
    }
    const int usable = bottom;
    const int gap = width() / pillar * 2;
    int x = gap;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const ChartItem& item = m_items[i];
        if (highest > 0.0 && item.value > 0.0) {
            const int tall = static_cast<int>(usable * std::min(item.value, highest) / highest);
            const QRect bar(x, bottom - tall, pillar, tall);
            if (!m_pillarImage.isEmpty()) {
                DrawOrForget(painter, bar, m_pillarImage);
            } else {
                painter.fillRect(bar, Palette()[i % Palette().size()]);
            }
        }
        if (m_showText) {
            PaintLabel(painter, QRect(x - gap, bottom, pillar + 2 * gap, band), item.label, Qt::AlignCenter);
        }
        x += gap + pillar;
    }
}

}  // namespace kx520
