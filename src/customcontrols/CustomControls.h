#pragma once

namespace kx520 {

// Registers the skin's own drawn controls with the control factory under
// their class texts: "CircleProgress", "ChartView", "Wnd", "HandImgButton",
// "AudioRecord", "HandImgSelectButton", "RedioMacroButton",
// "ComboEditContainerElement".
void RegisterCustomControls();

}  // namespace kx520
