#pragma once

#include <cstdint>

namespace tonnix {

// A 24-bit colour, as RGB(red, green, blue).
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

} // namespace tonnix
