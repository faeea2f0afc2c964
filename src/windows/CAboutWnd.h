#pragma once

#include <QString>

#include "builder/WindowImplBase.h"

namespace kx520 {

// The about window: the application's version in the current language.
class CAboutWnd : public ui::WindowImplBase {
    Q_OBJECT

public:
    explicit CAboutWnd(QWidget* owner = nullptr);

    QString GetWindowClassName() const override { return QStringLiteral("AboutWnd"); }
    QString GetSkinFile() const override { return QStringLiteral("XML/AboutWnd.xml"); }
    void InitWindow() override;
    void Notify(const ui::Notification& notification) override;
    // "software_ver_label" becomes the text of "software_rev_text" in the
    // language of the moment followed by `version`; it is not rebuilt by a
    // later language change.
    void SetAboutVersion(const QString& version);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // "maxbtn" shows while the window is not maximised, "restorebtn" while it is.
    void ShowSizeButtons();

    ui::CControlUI* m_close = nullptr;
    ui::CControlUI* m_max = nullptr;
    ui::CControlUI* m_restore = nullptr;
    ui::CControlUI* m_min = nullptr;
    ui::CControlUI* m_menu = nullptr;
};

}  // namespace kx520
