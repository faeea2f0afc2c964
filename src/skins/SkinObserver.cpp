#include "skins/SkinObserver.h"

namespace kx520 {

SkinObserverType& SkinObserver() {
    static auto* observer = new SkinObserverType;
    return *observer;
}

}  // namespace kx520
