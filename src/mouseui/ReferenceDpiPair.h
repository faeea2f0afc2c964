#pragma once

#include <QString>

namespace kx520 {

namespace ui {
class CControlUI;
class CEditUI;
class CSliderUI;
}

// The Sensitivity tab's reference DPI: the slider "pelmo_DPI_slider_n" and
// the field "pelmo_DPI_edit_n", a value from 200 to 6500 that only the page
// holds (the user's settings keep it). The label "pelmo_DPI_ratio_label_n"
// tells the stage in use as a multiple of it, so a user moving to a new
// mouse or stage can match the aim they are used to.
class ReferenceDpiPair {
public:
    static constexpr int kLowest = 200;
    static constexpr int kHighest = 6500;
    static constexpr int kDefault = 800;

    // The pair numbered `n` nearest to `from`: in its own page first, so
    // each mouse page keeps its own controls.
    ReferenceDpiPair(const ui::CControlUI& from, int n);

    // A field's text read as a decimal number (leading digits, an optional
    // sign; nothing readable is 0), clamped to the range.
    static int ValueOfText(const QString& text);

    bool Found() const { return m_slider != nullptr && m_edit != nullptr; }
    int Value() const;
    // Both controls show `value`, clamped.
    void Show(int value) const;
    // The field writes its slider's value.
    void FollowSlider() const;
    // The field's text clamped, written back and given to the slider.
    int TakeEdit() const;
    // The stage in use (`stageDpi`; 0: none known) against the reference.
    void ShowRatio(int stageDpi) const;

private:
    ui::CSliderUI* m_slider = nullptr;
    ui::CEditUI* m_edit = nullptr;
    ui::CControlUI* m_ratio = nullptr;
};

}  // namespace kx520
