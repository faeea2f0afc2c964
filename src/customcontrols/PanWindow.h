#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kx520 {

// The part of a picture a pan button shows, moved by the pointer: dragging
// left or up moves it right or down over the picture, dragging right or
// down moves it back; it stops at the picture's edges with its size kept.
class PanWindow {
public:
    PanWindow() = default;
    PanWindow(QSize image, QRect window) : m_image(image), m_window(window) {}

    const QRect& Window() const { return m_window; }
    // The pointer moved from `last` to `now` (picture pixels).
    void Move(QPoint last, QPoint now);

private:
    // One axis: `low`/`high` are the window's edges, `extent` the picture's.
    static void MoveAxis(int last, int now, int extent, int& low, int& high);

    QSize m_image;
    QRect m_window;
};

}  // namespace kx520
