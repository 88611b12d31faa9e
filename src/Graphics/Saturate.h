#pragma once
// Conversions for vertex arithmetic that stay defined for every input a
// script can pass: results past the int range stop at its ends, and NaN
// becomes 0. Within the range they equal the plain conversion and sum.

#include <climits>
#include <cstdint>

namespace Tarn {

// Cut toward zero, like static_cast<int>.
inline int SaturatingInt(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

inline int ClampToInt(std::int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

inline int SaturatingSum(int a, int b) { return ClampToInt(static_cast<std::int64_t>(a) + b); }

}  // namespace Tarn
