#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/CControlUI.h"

namespace kx520 {

// Keeps a window of its own on its place in the layout: a widget handed to
// it, or another program's X11 window (by its id) where the platform lets
// Qt embed one. The hosted window follows the control's size and shows
// and hides with it.
class CWndUI : public ui::CControlUI {
    Q_OBJECT

public:
    explicit CWndUI(QWidget* parent = nullptr) : CControlUI(parent) {}
    QString GetClass() const override { return QStringLiteral("Wnd"); }

    // Hosts `widget` (the control becomes its parent); nullptr lets go of
    // the one hosted.
    void Attach(QWidget* widget);
    // Hosts the native window `id`; false where the platform cannot embed it.
    bool AttachNative(WId id);
    QWidget* Hosted() const { return m_hosted; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Place();

    QPointer<QWidget> m_hosted;
};

}  // namespace kx520
