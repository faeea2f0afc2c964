#pragma once

#include <QString>
#include <vector>

#include "ui/CControlUI.h"

namespace kx520 {

// Labelled values drawn as a pie with a legend, or as a bar chart with the
// labels under the bars. Items come from code (AddItem) or the attribute
// "items" ("label:value;label:value").
class CChartViewUI : public ui::CControlUI {
    Q_OBJECT

public:
    enum class View { kPie, kHistogram };
    struct ChartItem {
        QString label;
        double value = 0.0;
    };
    // The 18 colours slices take in turn.
    static const std::vector<QColor>& Palette();

    explicit CChartViewUI(QWidget* parent = nullptr) : CControlUI(parent) {}

    void AddItem(const QString& label, double value);
    void ClearItems();
    const std::vector<ChartItem>& Items() const { return m_items; }
    View GetView() const { return m_view; }
    bool SetAttribute(const QString& name, const QString& value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;

private:
    void PaintPie(QPainter& painter);
    void PaintHistogram(QPainter& painter);
    void PaintLabel(QPainter& painter, const QRect& rect, const QString& label, Qt::Alignment align) const;
    // Draws an image string into `rect`; an image that cannot be drawn is
    // forgotten, so it is not tried at every paint.
    void DrawOrForget(QPainter& painter, const QRect& rect, QString& image);

    std::vector<ChartItem> m_items;
    View m_view = View::kPie;
    QString m_shadowImage;
    int m_shadowImageHeight = 0;
    QString m_pillarImage;
    int m_pillarWidth = 0;
    bool m_showHtml = false;
    bool m_showText = true;
};

}  // namespace kx520
