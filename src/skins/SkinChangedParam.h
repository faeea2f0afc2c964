#pragma once

#include <cstdint>
#include <string>

namespace kx520 {

// A new background for the main window: a colour, or an image (a name
// among the skin's images or a file's full path).
struct SkinChangedParam {
    bool useColour = false;
    uint32_t backgroundColour = 0;  // ARGB
    std::string backgroundImage;
};

}  // namespace kx520
