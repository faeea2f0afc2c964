#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>

#include "builder/WindowImplBase.h"
#include "windows/SkinIniFile.h"

namespace kx520 {

// The skin picker that hangs below the title bar's skin button: colours
// and images for the main window's background, published through the skin
// observer. It closes when it loses the focus or a click lands elsewhere,
// and deletes itself once closed.
class CSkinFrame : public ui::WindowImplBase {
    Q_OBJECT

public:
    // The open-file question for a custom image: a path, "" when cancelled.
    using AskImage = std::function<QString()>;
    static constexpr char kResetImage[] = "common/background.png";

    // `mainWindow` owns it; `anchor` is the button it hangs from.
    CSkinFrame(QWidget* mainWindow, ui::CControlUI* anchor, AskImage askImage, SkinIniFile ini);

    // Builds, places and shows a frame; nullptr (and a trace) for a broken
    // layout.
    static CSkinFrame* Open(QWidget* mainWindow, ui::CControlUI* anchor, int dpi, AskImage askImage,
                            SkinIniFile ini = SkinIniFile());

    QString GetWindowClassName() const override { return QStringLiteral("UISkinFrame"); }
    QString GetSkinFile() const override { return QStringLiteral("XML/skin.xml"); }
    void Notify(const ui::Notification& notification) override;
    // Below the anchor, right edges together, inside the screen's free area.
    void PlaceSkinFrame();
    // The top-left corner for a frame of `size` under an anchor whose
    // bottom-right corner is `anchorBottomRight` (screen coordinates).
    static QPoint Place(QPoint anchorBottomRight, QSize size, const QRect& available);

    // What the frame's buttons do, for anyone who chooses the same way:
    // an image published and kept with `flags` (1 chosen, 0 reset), a
    // colour published, a file of the user's published for this run only.
    static void ChooseImage(const QString& image, int flags, const SkinIniFile& ini);
    static void ChooseColour(QRgb colour);
    static void ShowCustomImage(const QString& path);

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectPage(int page);
    void AskCustomImage();

    QPointer<QWidget> m_mainWindow;
    QPointer<ui::CControlUI> m_anchor;
    AskImage m_askImage;
    SkinIniFile m_ini;
};

}  // namespace kx520
