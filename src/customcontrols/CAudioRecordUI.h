#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <span>

#include "controls/CLabelUI.h"

namespace kx520 {

// Level samples (0..8192, the capture program's scale) as one-pixel black
// bars two pixels apart on white, the newest on the right of the ones given.
class CAudioRecordUI : public ui::CLabelUI {
    Q_OBJECT

public:
    static constexpr size_t kSlots = 500;
    static constexpr int kFullScale = 8192;

    explicit CAudioRecordUI(QWidget* parent = nullptr) : CLabelUI(parent) {}
    QString GetClass() const override { return QStringLiteral("AudioRecord"); }

    // Slots from 0 take `samples` (clamped to the scale); the rest keep theirs.
    void SetSamples(std::span<const int> samples);
    // A spectrum of any length shown across the control's width: each bar
    // takes the loudest of its share of the values.
    void ShowSpectrum(std::span<const uint32_t> values);
    int Sample(size_t slot) const { return slot < kSlots ? m_samples[slot] : 0; }
    // "bkcolor" and "forecolor" take the place of white and black, as the
    // skin's colours adjust the window.
    bool SetAttribute(const QString& name, const QString& value) override;

protected:
    void PaintBkColor(QPainter& painter) override;
    void PaintBkImage(QPainter&) override {}

private:
    std::array<int, kSlots> m_samples{};  // silence until told otherwise
    QColor m_barColour{Qt::black};
};

}  // namespace kx520
