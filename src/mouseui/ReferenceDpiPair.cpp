#include "mouseui/ReferenceDpiPair.h"

#include <algorithm>

#include "controls/CEditUI.h"
#include "controls/CSliderUI.h"
#include "ui/CPaintManagerUI.h"
#include "ui/CResourceManager.h"

namespace kx520 {

namespace {

// The nearest control of that name: searched from `from` outwards.
ui::CControlUI* Nearest(const ui::CControlUI& from, const QString& name) {
    for (const ui::CControlUI* scope = &from; scope != nullptr;
         scope = dynamic_cast<const ui::CControlUI*>(scope->parentWidget())) {
        if (ui::CControlUI* found = ui::CPaintManagerUI::FindSubControlByName(scope, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

ReferenceDpiPair::ReferenceDpiPair(const ui::CControlUI& from, int n) {
    const QString number = QString::number(n);
    m_slider = dynamic_cast<ui::CSliderUI*>(Nearest(from, QStringLiteral("pelmo_DPI_slider_") + number));
    m_edit = dynamic_cast<ui::CEditUI*>(Nearest(from, QStringLiteral("pelmo_DPI_edit_") + number));
    m_ratio = Nearest(from, QStringLiteral("pelmo_DPI_ratio_label_") + number);
}

int ReferenceDpiPair::ValueOfText(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    const bool negative = at < trimmed.size() && trimmed[at] == QLatin1Char('-');
    if (at < trimmed.size() && (trimmed[at] == QLatin1Char('-') || trimmed[at] == QLatin1Char('+'))) {
        ++at;
    }
    long long value = 0;
    for (; at < trimmed.size() && trimmed[at] >= QLatin1Char('0') && trimmed[at] <= QLatin1Char('9'); ++at) {
        value = std::min<long long>(value * 10 + (trimmed[at].unicode() - u'0'), kHighest + 1LL);
    }
    return std::clamp<int>(static_cast<int>(negative ? -value : value), kLowest, kHighest);
}

int ReferenceDpiPair::Value() const {
    return m_slider != nullptr ? std::clamp(m_slider->GetValue(), kLowest, kHighest) : kDefault;
}

void ReferenceDpiPair::Show(int value) const {
    if (!Found()) {
        return;
    }
    value = std::clamp(value, kLowest, kHighest);
    m_slider->SetMinValue(kLowest);
    m_slider->SetMaxValue(kHighest);
    m_slider->SetValue(value);
    m_edit->SetText(QString::asprintf("%d", value));
}

void ReferenceDpiPair::FollowSlider() const {
    if (Found()) {
        m_edit->SetText(QString::asprintf("%d", m_slider->GetValue()));
    }
}

int ReferenceDpiPair::TakeEdit() const {
    if (!Found()) {
        return kDefault;
    }
    const int value = ValueOfText(m_edit->GetText());
    Show(value);
    return value;
}

void ReferenceDpiPair::ShowRatio(int stageDpi) const {
    if (m_ratio == nullptr) {
        return;
    }
    if (stageDpi <= 0 || !Found()) {
        m_ratio->SetText(QString());
        return;
    }
    const double ratio = static_cast<double>(stageDpi) / Value();
    m_ratio->SetText(ui::CResourceManager::Instance()
                         .GetText(QStringLiteral("ms_ref_ratio"))
                         .arg(stageDpi)
                         .arg(QString::number(ratio, 'f', 2)));
}

}  // namespace kx520
