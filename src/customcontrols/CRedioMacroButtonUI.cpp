#include "customcontrols/CRedioMacroButtonUI.h"

namespace kx520 {

bool CRedioMacroButtonUI::SetAttribute(const QString& name, const QString& value) {
    if (name.compare(QLatin1String("redioimage"), Qt::CaseInsensitive) == 0) {
        m_redioImage = value;
        return true;
    }
    return CButtonUI::SetAttribute(name, value);
}

}  // namespace kx520
