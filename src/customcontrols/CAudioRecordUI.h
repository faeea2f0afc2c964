#pragma once

#include <array>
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
    int Sample(size_t slot) const { return slot < kSlots ? m_samples[slot] : 0; }

protected:
    void PaintBkColor(QPainter& painter) override;
    void PaintBkImage(QPainter&) override {}

private:
    std::array<int, kSlots> m_samples{};  // silence until told otherwise
};

}  // namespace kx520
