#include "customcontrols/CustomControls.h"

#include "builder/CControlFactory.h"
#include "customcontrols/CAudioRecordUI.h"
#include "customcontrols/CChartViewUI.h"
#include "customcontrols/CCircleProgressUI.h"
#include "customcontrols/CComboEditContainerElementUI.h"
#include "customcontrols/CHandImgSelectButtonUI.h"
#include "customcontrols/CRedioMacroButtonUI.h"
#include "customcontrols/CWndUI.h"

namespace kx520 {

void RegisterCustomControls() {
    auto& factory = ui::CControlFactory::Instance();
    factory.RegisterControl(QStringLiteral("CircleProgress"), [] { return new CCircleProgressUI(); });
    factory.RegisterControl(QStringLiteral("ChartView"), [] { return new CChartViewUI(); });
    factory.RegisterControl(QStringLiteral("Wnd"), [] { return new CWndUI(); });
    factory.RegisterControl(QStringLiteral("HandImgButton"), [] { return new CHandImgButtonUI(); });
    factory.RegisterControl(QStringLiteral("AudioRecord"), [] { return new CAudioRecordUI(); });
    factory.RegisterControl(QStringLiteral("HandImgSelectButton"), [] { return new CHandImgSelectButtonUI(); });
    factory.RegisterControl(QStringLiteral("RedioMacroButton"), [] { return new CRedioMacroButtonUI(); });
    factory.RegisterControl(QStringLiteral("ComboEditContainerElement"),
                            [] { return new CComboEditContainerElementUI(); });
}

}  // namespace kx520
