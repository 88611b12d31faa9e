#include "Binding.h"
#include "Graphics.h"

#include <iterator>
#include <utility>
#include <vector>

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

namespace {

// Tarn.Graphics:DrawPolygon(filled, x1, y1, x2, y2, ...) takes any number of
// coordinates, which a C++ signature cannot say; checked and converted here
// with the same errors as the bound methods.
int DrawPolygonCall(lua_State* L)
{
    Graphics* self = Binding::ToModule<Graphics>(L, 1);
    const int top = lua_gettop(L);
    bool matches = self != nullptr && top >= 2 && lua_type(L, 2) == LUA_TBOOLEAN;
    for (int i = 3; matches && i <= top; ++i) matches = lua_type(L, i) == LUA_TNUMBER;
    if (!matches) return Binding::Detail::RaiseNoMatch(L);
    // Kept from call to call, so that drawing allocates nothing once it has grown.
    static thread_local std::vector<double> coordinates;
    try {
        coordinates.clear();
        for (int i = 3; i <= top; ++i) coordinates.push_back(lua_tonumber(L, i));
        self->DrawPolygon(lua_toboolean(L, 2) != 0, coordinates);
        return 0;
    } catch (const std::exception& e) {
        Binding::Detail::StoreException(e.what());
    } catch (...) {
        Binding::Detail::StoreUnknownException();
    }
    return Binding::Detail::RaiseStoredException(L);
}

constexpr const char* polygonParameters[] = {"boolean", "number, number, ..."};

}  // namespace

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
        Bind<&Graphics::LoadDefaultFont>("LoadDefaultFont"),
        Bind<&Graphics::DrawTextBox>("DrawTextBox"),
        Bind<&Graphics::GetTextBoxHeight>("GetTextBoxHeight"),
        Bind<&Graphics::DrawCircle>("DrawCircle"),
        {"DrawPolygon", &DrawPolygonCall, polygonParameters, std::size(polygonParameters)},
        Bind<&Graphics::SetLineWidth>("SetLineWidth"),
        Bind<&Graphics::SetVSync>("SetVSync"),
        Bind<&Graphics::GetStats>("GetStats"),
        // Bitmap fonts and kerning.
        Bind<&Graphics::LoadImageFont>("LoadImageFont"),
        Bind<&Graphics::SetFontKerning>("SetFontKerning"),
        // The window's life.
        Bind<&Graphics::GetDesktopSize>("GetDesktopSize"),
        Bind<&Graphics::SetDesktopFullscreen>("SetDesktopFullscreen"),
    };
    Binding::PublishModule(L, "Graphics", *this, methods);
}

}  // namespace Tarn
