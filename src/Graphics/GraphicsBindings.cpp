#include "Binding.h"
#include "Graphics.h"

#include <iterator>
#include <utility>

namespace Tarn {

// Tarn.Graphics:GetStats() gives a table of named figures.
void Push(lua_State* L, const FrameStats& stats)
{
    const std::pair<const char*, double> figures[] = {
        {"fps", stats.Fps()},
        {"frameTime", stats.FrameTime(0)},
        {"updateTime", stats.updateTime},
        {"drawTime", stats.drawTime},
        {"presentTime", stats.presentTime},
        {"drawCalls", stats.drawCalls},
        {"imageSwitches", stats.imageSwitches},
        {"luaMemory", stats.luaMemory},
        {"collectorTime", stats.collectorTime},
    };
    lua_createtable(L, 0, static_cast<int>(std::size(figures)) + 1);
    for (const auto& [name, value] : figures) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    // Oldest first, the last frame last.
    const int count = stats.FrameCount();
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(L, stats.FrameTime(count - 1 - i));
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "frameTimes");
}

void Graphics::Register(lua_State* L)
{
    using Binding::Bind;
    static constexpr Binding::Function methods[] = {
        Bind<&Graphics::SwapBuffers>("SwapBuffers"),
        Bind<&Graphics::Close>("Close"),
        Bind<&Graphics::Sleep>("Sleep"),
        Bind<&Graphics::LoadImage>("LoadImage"),
        Bind<&Graphics::CreateImage>("CreateImage"),
        Bind<&Graphics::DeleteImage>("DeleteImage"),
        Bind<&Graphics::DrawImage>("DrawImage"),
        Bind<&Graphics::DrawQuad>("DrawQuad"),
        Bind<&Graphics::DrawParallax>("DrawParallax"),
        Bind<&Graphics::DrawTransition>("DrawTransition"),
        Bind<&Graphics::SetImageFiltering>("SetImageFiltering"),
        Bind<&Graphics::SetImagePixel>("SetImagePixel"),
        Bind<&Graphics::GetImageWidth>("GetImageWidth"),
        Bind<&Graphics::GetImageHeight>("GetImageHeight"),
        Bind<&Graphics::LoadFont>("LoadFont"),
        Bind<&Graphics::DeleteFont>("DeleteFont"),
        Bind<&Graphics::DrawText>("DrawText"),
        Bind<&Graphics::GetTextWidth>("GetTextWidth"),
        Bind<&Graphics::GetTextHeight>("GetTextHeight"),
        Bind<&Graphics::DrawRectangle>("DrawRectangle"),
        Bind<&Graphics::DrawLine>("DrawLine"),
        Bind<&Graphics::SetColor>("SetColor"),
        Bind<&Graphics::SetRotation>("SetRotation"),
        Bind<&Graphics::SetScale>("SetScale"),
        Bind<&Graphics::SetClipping>("SetClipping"),
        Bind<&Graphics::Resize>("Resize"),
        Bind<&Graphics::Rename>("Rename"),
        Bind<&Graphics::SetFullscreen>("SetFullscreen"),
        Bind<&Graphics::SetIcon>("SetIcon"),
        Bind<&Graphics::SetWindow>("SetWindow"),
        Bind<&Graphics::GetWidth>("GetWidth"),
        Bind<&Graphics::GetHeight>("GetHeight"),
        Bind<&Graphics::GetStats>("GetStats"),
    };
    Binding::PublishModule(L, "Graphics", *this, methods);
}

}  // namespace Tarn
