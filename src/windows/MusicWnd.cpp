#include "windows/MusicWnd.h"

#include <QKeyEvent>
#include <algorithm>
#include <array>

#include "controls/COptionUI.h"
#include "controls/CSliderUI.h"
#include "ui/CControlUI.h"

namespace kx520 {

namespace {

constexpr std::array<const char*, 3> kSliders = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
// What an emptied name edit goes back to.
constexpr std::array<const char*, audiolink::AudioStyleSet::kStyles> kDefaultNames = {"第一组", "第二组", "第三组",
                                                                                        "第四组"};
constexpr int kHighestValue = 9;

// The number after `prefix` in `name` (compared without case), 0 when none.
int NumberAfter(const QString& name, const char* prefix) {
    const QLatin1String start(prefix);
    if (!name.startsWith(start, Qt::CaseInsensitive)) {
        return 0;
    }
    bool number = false;
    const int value = name.mid(start.size()).toInt(&number);
    return number ? value : 0;
}

}  // namespace

MusicWnd::MusicWnd(QWidget* owner) : ui::WindowImplBase(owner) {
    setWindowFlag(Qt::Tool);
    setObjectName(QStringLiteral("musicwnd"));
}

ui::CControlUI* MusicWnd::Named(const char* prefix, int number) const {
    return FindControl(QLatin1String(prefix) + QString::number(number));
}

void MusicWnd::InitControls() {
    for (const char* name : kSliders) {
        if (auto* slider = dynamic_cast<ui::CSliderUI*>(FindControl(QLatin1String(name)))) {
            slider->SetMinValue(0);
            slider->SetMaxValue(kHighestValue);
        }
    }
    if (m_set.selected < audiolink::AudioStyleSet::kStyles) {
        SetAudioStyleSlot(m_set.selected);
    }
    for (int i = 0; i < audiolink::AudioStyleSet::kStyles; ++i) {
        if (ui::CControlUI* edit = Named("audio_edit_name", i + 1)) {
            edit->SetPlainText(true);
            edit->SetText(QString::fromStdString(m_set.names[static_cast<size_t>(i)]));
        }
    }
}

void MusicWnd::SetAudioStyleSlot(int style) {
    if (style < 0 || style >= audiolink::AudioStyleSet::kStyles) {
        return;
    }
    m_set.selected = static_cast<uint8_t>(style);
    if (auto* option = dynamic_cast<ui::COptionUI*>(Named("audio_select_tab", style + 1))) {
        option->Selected(true, false);
    }
    const auto& values = m_set.parameters[static_cast<size_t>(style)];
    for (size_t c = 0; c < kSliders.size(); ++c) {
        if (auto* slider = dynamic_cast<ui::CSliderUI*>(FindControl(QLatin1String(kSliders[c])))) {
            slider->SetValue(values[c]);
        }
    }
}

int MusicWnd::SelectedAudioTab() const {
    for (int i = 0; i < audiolink::AudioStyleSet::kStyles; ++i) {
        const auto* option = dynamic_cast<const ui::COptionUI*>(Named("audio_select_tab", i + 1));
        if (option != nullptr && option->IsSelected()) {
            return i;
        }
    }
    return 0;
}

void MusicWnd::TakeSlider(int component) {
    const auto* slider = dynamic_cast<const ui::CSliderUI*>(FindControl(QLatin1String(kSliders[static_cast<size_t>(component)])));
    if (slider == nullptr) {
        return;
    }
    m_set.parameters[static_cast<size_t>(SelectedAudioTab())][static_cast<size_t>(component)] =
        static_cast<uint8_t>(std::clamp(slider->GetValue(), 0, kHighestValue));
}

void MusicWnd::TakeName(int index) {
    ui::CControlUI* edit = Named("audio_edit_name", index + 1);
    if (edit == nullptr) {
        return;
    }
    if (edit->GetText().isEmpty()) {
        edit->SetText(QString::fromUtf8(kDefaultNames[static_cast<size_t>(index)]));
    }
    m_set.names[static_cast<size_t>(index)] = edit->GetText().toStdString();
}

void MusicWnd::Notify(const ui::Notification& notification) {
    if (notification.type == QLatin1String(ui::notify::kWindowInit)) {
        InitControls();
        return;
    }
    if (notification.sender == nullptr) {
        return;
    }
    const QString& name = notification.sender->GetName();
    if (notification.type == QLatin1String(ui::notify::kKillFocus)) {
        if (const int n = NumberAfter(name, "audio_edit_name"); n >= 1 && n <= audiolink::AudioStyleSet::kStyles) {
            TakeName(n - 1);
        }
    } else if (notification.type == QLatin1String(ui::notify::kSelectChanged)) {
        const int n = NumberAfter(name, "audio_select_tab");
        const auto* option = dynamic_cast<const ui::COptionUI*>(notification.sender);
        if (n >= 1 && n <= audiolink::AudioStyleSet::kStyles && option != nullptr && option->IsSelected()) {
            SetAudioStyleSlot(n - 1);
        }
    } else if (notification.type == QLatin1String(ui::notify::kValueChanged)) {
        for (size_t c = 0; c < kSliders.size(); ++c) {
            if (name.compare(QLatin1String(kSliders[c]), Qt::CaseInsensitive) == 0) {
                TakeSlider(static_cast<int>(c));
            }
        }
    } else if (notification.type == QLatin1String(ui::notify::kClick)) {
        if (name.compare(QLatin1String("closebtn"), Qt::CaseInsensitive) == 0) {
            Close(0);
        } else if (name == QLatin1String("okbtn")) {
            Close(kOk);
        }
    }
}

void MusicWnd::ScreenChanged() {
    // Where it is, as the user dragged it there; only its scale follows.
    SetWindowDpi(MonitorDpi(screen()));
}

void MusicWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close(0);
        return;
    }
    ui::WindowImplBase::keyPressEvent(event);
}

}  // namespace kx520
