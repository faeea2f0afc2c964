#pragma once

#include "controls/CProgressUI.h"

namespace kx520 {

// A progress bar drawn as a ring: a disc in the background colour, a pie in
// the foreground colour from six o'clock clockwise by the value's share of
// the range, and a white disc 10 pixels inside it.
class CCircleProgressUI : public ui::CProgressUI {
    Q_OBJECT

public:
    static constexpr int kRingWidth = 10;

    explicit CCircleProgressUI(QWidget* parent = nullptr) : CProgressUI(parent) {}
    QString GetClass() const override { return QStringLiteral("CircleProgress"); }

    // The pie's sweep in whole degrees, 0..360 (0 for an empty range).
    int SweepDegrees() const;

protected:
    void PaintBkColor(QPainter& painter) override;
    void PaintStatusImage(QPainter& painter) override;
};

}  // namespace kx520
