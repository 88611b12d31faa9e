#pragma once
// The built-in font baked at another size than the error screen's 32
// pixels, for developer mode's views. Needs a current OpenGL context.

#include "DefaultFontData.h"
#include "Font.h"

namespace Tarn {

class BuiltInFont : public Font {
public:
    explicit BuiltInFont(int pixelSize)
    {
        LoadFromMemory(defaultFontData, static_cast<int>(defaultFontSize), pixelSize);
    }
};

}  // namespace Tarn
