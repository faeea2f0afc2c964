#pragma once

#include <QPoint>
#include <QSize>

#include "customcontrols/CHandImgButtonUI.h"
#include "customcontrols/PanWindow.h"

namespace kx520 {

// A hand-image button whose picture, when larger than the button, is
// panned with the pointer: the button shows a window of the picture
// ("source") that a drag moves. "cursor" takes the usual cursor names.
class CHandImgSelectButtonUI : public CHandImgButtonUI {
    Q_OBJECT

public:
    explicit CHandImgSelectButtonUI(QWidget* parent = nullptr) : CHandImgButtonUI(parent) {}
    QString GetClass() const override { return QStringLiteral("HandImgSelectButton"); }

    bool SetAttribute(const QString& name, const QString& value) override;
    // The image string painted: the picture, or its window of it.
    const QString& ShownImage() const { return m_shown; }
    const QRect& Window() const { return m_pan.Window(); }

protected:
    void PaintStatusImage(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool TakeHandImage(const QString& value);
    void TakeCursor(const QString& value);
    // The window starts at the picture's corner, the button's size, when the
    // picture is larger; else the whole picture is shown.
    void StartWindow();
    void ShowWindow();
    // A pointer position in the picture's pixels.
    QPoint PicturePoint(const QPointF& at) const;

    QString m_file;  // the picture's file, as "handimage" names it
    QSize m_picture;
    PanWindow m_pan;
    QString m_shown;
    bool m_dragging = false;
    QPoint m_last;
};

}  // namespace kx520
