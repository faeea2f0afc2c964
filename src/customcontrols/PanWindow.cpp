#include "customcontrols/PanWindow.h"

namespace kx520 {

void PanWindow::MoveAxis(int last, int now, int extent, int& low, int& high) {
    if (now < last) {
        // Dragged towards the start: more of the picture's far side shows,
        // up to its far edge.
        if (high < extent) {
            const int step = last - now < extent - high ? last - now : extent - high;
            low += step;
            high += step;
        }
        return;
    }
    if (low <= 0) {
        return;
    }
    const int step = now - last;
    const int back = step < low ? step : low;  // never past the picture's edge
    low -= back;
    high -= back;
}

void PanWindow::Move(QPoint last, QPoint now) {
    // Kept as edges (right and bottom exclusive) so the size never drifts.
    int left = m_window.left();
    int right = m_window.left() + m_window.width();
    int top = m_window.top();
    int bottom = m_window.top() + m_window.height();
    MoveAxis(last.x(), now.x(), m_image.width(), left, right);
    MoveAxis(last.y(), now.y(), m_image.height(), top, bottom);
    m_window = QRect(left, top, right - left, bottom - top);
}

}  // namespace kx520
