#pragma once
// The built-in font baked at another size than the error screen's 32
// pixels, for developer mode's views. Baked on first use (a current OpenGL
// context must exist then) and kept until the process ends, as the default
// font is: views come and go with every failure and reload.

#include "DefaultFontData.h"
#include "Font.h"

#include <map>

namespace Tarn {

inline const Font& BuiltInFont(int pixelSize)
{
    static std::map<int, const Font*>* const baked = new std::map<int, const Font*>();
    const Font*& font = (*baked)[pixelSize];
    if (font == nullptr) {
        auto* made = new Font();
        made->LoadFromMemory(defaultFontData, static_cast<int>(defaultFontSize), pixelSize);
        font = made;
    }
    return *font;
}

}  // namespace Tarn
