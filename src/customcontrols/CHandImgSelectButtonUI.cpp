#include "customcontrols/CHandImgSelectButtonUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <utility>

#include "ui/CResourceManager.h"
#include "ui/ImageString.h"

namespace kx520 {

namespace {

// The skin's cursor names and the shapes they stand for here.
constexpr std::array<std::pair<const char*, Qt::CursorShape>, 14> kCursors{{
    {"arrow", Qt::ArrowCursor},         {"ibeam", Qt::IBeamCursor},       {"wait", Qt::WaitCursor},
    {"cross", Qt::CrossCursor},         {"uparrow", Qt::UpArrowCursor},   {"size", Qt::SizeAllCursor},
    {"icon", Qt::ArrowCursor},          {"sizenwse", Qt::SizeFDiagCursor}, {"sizenesw", Qt::SizeBDiagCursor},
    {"sizewe", Qt::SizeHorCursor},      {"sizens", Qt::SizeVerCursor},    {"sizeall", Qt::SizeAllCursor},
    {"no", Qt::ForbiddenCursor},        {"hand", Qt::PointingHandCursor},
}};

}  // namespace

bool CHandImgSelectButtonUI::SetAttribute(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("handimage"), Qt::CaseInsensitive) == 0) {
        return TakeHandImage(value);
    }
    if (name.compare(QLatin1String("cursor"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
        TakeCursor(value);
        return true;
    }
    return CHandImgButtonUI::SetAttribute(name, value);
}

bool CHandImgSelectButtonUI::TakeHandImage(const QString& value) {
    const QString file = ui::ImageString::Parse(value).file;
    const QImage* picture = file.isEmpty() ? nullptr : ui::CResourceManager::Instance().Image(file);
    if (picture == nullptr || picture->isNull()) {
        return false;  // an unreadable picture changes nothing
    }
    CHandImgButtonUI::SetAttribute(QStringLiteral("handimage"), value);
    m_file = file;
    m_picture = picture->size();
    StartWindow();
    return true;
}

void CHandImgSelectButtonUI::TakeCursor(const QString& value) {
    for (const auto& [cursorName, shape] : kCursors) {
        if (value.compare(QLatin1String(cursorName), Qt::CaseInsensitive) == 0) {
            setCursor(shape);
            return;
        }
    }
}

void CHandImgSelectButtonUI::StartWindow() {
    // In layout pixels: the button before any scaling of the screen.
    const QSize button(qRound(width() / Scale()), qRound(height() / Scale()));
    m_pan = PanWindow(m_picture, QRect(QPoint(0, 0), button));
    if (button.width() < m_picture.width() || button.height() < m_picture.height()) {
        ShowWindow();
    } else {
        m_shown = HandImage();
    }
    update();
}

void CHandImgSelectButtonUI::ShowWindow() {
    const QRect& window = m_pan.Window();
    m_shown = QStringLiteral("file='%1' source='%2,%3,%4,%5'")
                  .arg(m_file)
                  .arg(window.left())
                  .arg(window.top())
                  .arg(window.left() + window.width())
                  .arg(window.top() + window.height());
}

QPoint CHandImgSelectButtonUI::PicturePoint(const QPointF& at) const {
    return QPoint(qRound(at.x() / Scale()), qRound(at.y() / Scale()));
}

void CHandImgSelectButtonUI::PaintStatusImage(QPainter& painter) {
    ui::CButtonUI::PaintStatusImage(painter);
    ui::DrawImageString(painter, rect(), m_shown, Scale());
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_last = PicturePoint(event->position());
    }
    CHandImgButtonUI::mousePressEvent(event);
}

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* event) {
    CHandImgButtonUI::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    }
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || m_picture.isEmpty()) {
        CHandImgButtonUI::mouseMoveEvent(event);
        return;
    }
    const QPoint now = PicturePoint(event->position());
    m_pan.Move(m_last, now);
    m_last = now;
    ShowWindow();
    update();
    event->accept();
}

void CHandImgSelectButtonUI::resizeEvent(QResizeEvent* event) {
    CHandImgButtonUI::resizeEvent(event);
    // A picture given before the layout sized the button gets its window now.
    if (!m_picture.isEmpty() && m_pan.Window().isEmpty()) {
        StartWindow();
    }
}

}  // namespace kx520
