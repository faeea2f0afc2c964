#pragma once

#include <QString>

#include "audiolink/AudioStyleSet.h"
#include "builder/WindowImplBase.h"

namespace kx520 {

// The audio-style window: the four styles of the music light, each a name
// and three values 0-9, and which one is selected. The caller takes the set
// when it closes with 1 ("okbtn").
class MusicWnd : public ui::WindowImplBase {
    Q_OBJECT

public:
    static constexpr int kOk = 1;

    explicit MusicWnd(QWidget* owner = nullptr);

    QString GetWindowClassName() const override { return QStringLiteral("MusicWnd"); }
    QString GetSkinFile() const override { return QStringLiteral("XML/music.xml"); }
    void Notify(const ui::Notification& notification) override;

    void SetStyles(const audiolink::AudioStyleSet& set) { m_set = set; }
    const audiolink::AudioStyleSet& Styles() const { return m_set; }
    void SetWindowDpi(int dpi) { WindowImplBase::SetWindowDpi(dpi, "SET_WND DPI SET ERROR"); }
    // Makes `style` (0-3) the selected one and moves the sliders to its values.
    void SetAudioStyleSlot(int style);
    // The first ticked style option, 0 when none is.
    int SelectedAudioTab() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // On another monitor: that monitor's DPI.
    void ScreenChanged() override;

private:
    void InitControls();
    void TakeSlider(int component);
    void TakeName(int index);
    ui::CControlUI* Named(const char* prefix, int number) const;

    audiolink::AudioStyleSet m_set;
};

}  // namespace kx520
