#pragma once

#include "skins/ObserverImpl.h"
#include "skins/SkinChangedParam.h"

namespace kx520 {

using SkinObserverType = ObserverImpl<int, SkinChangedParam>;

// The process's one skin observer: made on first use, never destroyed (so
// no receiver outliving static destruction can reach a dead one). UI
// thread only.
SkinObserverType& SkinObserver();

}  // namespace kx520
