#pragma once
// An OpenGL texture. For now only the process-wide capability flag that the
// window sets from the driver's extension string.

namespace Tarn {

class Texture {
public:
    // True when the driver stores textures of any size; otherwise storage is
    // rounded up to powers of two.
    static bool nonPowerOfTwo;
};

}  // namespace Tarn
