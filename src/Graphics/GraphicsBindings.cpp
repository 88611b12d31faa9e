/*
 * Exposes the Graphics module to Lua. Register builds a static table of Binding::Function entries,
 * most of them made by Bind from a member pointer, and publishes it as the "Graphics" module bound
 * to this object. Three kinds of call need their own glue. DrawPolygon and DrawLines take
 * open-ended coordinate lists, which go through DrawWithCoordinates. ToScreen, ToWorld and
 * GetImagePixel return an array, and BindNumbers returns each of its elements as a separate Lua
 * value. Each path checks every argument type before converting any, raises the shared no-match
 * error on a mismatch, and reports C++ exceptions by storing their message and raising it after
 * the catch block has ended.
 */
#include "Binding.h"
#include "Graphics.h"

#include <cstddef>
#include <iterator>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace Tarn {

// Tarn.Graphics:GetStats() gives a table of named figures.
void Push(lua_State* L, const FrameStats& stats)
{
    // Name and value pairs keep the field loop and the table's size hint in step, so adding a
    // figure needs only a new entry here.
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
    // The +1 reserves a record slot for the frameTimes field set after the loop; with these nine
    // figures the table is created with ten.
    lua_createtable(L, 0, static_cast<int>(std::size(figures)) + 1);
    for (const auto& [name, value] : figures) {
        lua_pushnumber(L, value);
        // The value is at -1 and the table at -2; lua_setfield pops the value, so the table is
        // back on top for the next figure.
        lua_setfield(L, -2, name);
    }
    // Oldest first, the last frame last.
    const int count = stats.FrameCount();
    // FrameTime(0) is the value published as frameTime; with count 3 the loop reads FrameTime(2),
    // then 1, then 0, so Lua index 3 holds that same frame.
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(L, stats.FrameTime(count - 1 - i));
        // Lua arrays start at 1; the count given to lua_createtable sized the array part for
        // exactly these entries.
        lua_rawseti(L, -2, i + 1);
    }
    // The outer table is again at -2 under the list; this leaves only the result table on the
    // stack.
    lua_setfield(L, -2, "frameTimes");
}

namespace {

// Runs draw with the numbers from index first to the top of the stack,
// which a C++ signature cannot say, checked and converted with the same
// errors as the bound methods (matches: whether the arguments before them do).
template <typename Draw>
int DrawWithCoordinates(lua_State* L, bool matches, int first, Draw draw)
{
    // For DrawPolygon(true, 1, 2, 3), self is at 1 and the flag at 2, so with first = 3 the loop
    // checks indices 3 to 5; when top is below first nothing is checked and draw gets an empty
    // span.
    const int top = lua_gettop(L);
    for (int i = first; matches && i <= top; ++i) matches = lua_type(L, i) == LUA_TNUMBER;
    // A mismatch is reported in the same way as a bound method whose argument types do not fit.
    if (!matches) return Binding::Detail::RaiseNoMatch(L);
    // Kept from call to call, so that drawing allocates nothing once it has grown.
    static thread_local std::vector<double> coordinates;
    try {
        // clear keeps the capacity, so the buffer only grows to the longest list seen on this
        // thread.
        coordinates.clear();
        for (int i = first; i <= top; ++i) coordinates.push_back(lua_tonumber(L, i));
        // The span views the thread-local buffer, so draw must not keep it after returning.
        draw(std::span<const double>(coordinates));
        return 0;
    } catch (const std::exception& e) {
        Binding::Detail::StoreException(e.what());
    } catch (...) {
        Binding::Detail::StoreUnknownException();
    }
    // Raised here, after the catch block has ended, so no C++ exception is still active when the
    // Lua error is raised.
    return Binding::Detail::RaiseStoredException(L);
}

// Tarn.Graphics:DrawPolygon(filled, x1, y1, x2, y2, ...)
int DrawPolygonCall(lua_State* L)
{
    Graphics* self = Binding::ToModule<Graphics>(L, 1);
    // The flag must be a real Lua boolean: a number or nil at index 2 does not match.
    const bool matches = self != nullptr && lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TBOOLEAN;
    return DrawWithCoordinates(L, matches, 3,
                               [&](std::span<const double> c) { self->DrawPolygon(lua_toboolean(L, 2) != 0, c); });
}

// Descriptions of the two parameter groups, published with DrawPolygonCall in place of names
// derived from a signature.
constexpr const char* polygonParameters[] = {"boolean", "number, number, ..."};

// Tarn.Graphics:DrawLines(x1, y1, x2, y2, ...)
int DrawLinesCall(lua_State* L)
{
    Graphics* self = Binding::ToModule<Graphics>(L, 1);
    // DrawLines has no flag, so coordinates start right after self.
    return DrawWithCoordinates(L, self != nullptr, 2, [&](std::span<const double> c) { self->DrawLines(c); });
}

constexpr const char* linesParameters[] = {"number, number, number, number, ..."};

// A method whose result is several numbers (a std::array), each returned to
// Lua as a value of its own; arguments and errors as for the bound methods.
template <auto Method, std::size_t... I>
int CallForNumbers(lua_State* L, std::index_sequence<I...>)
{
    using Sig = Binding::Signature<decltype(Method)>;
    using Args = typename Sig::Args;
    Graphics* self = Binding::ToModule<Graphics>(L, 1);
    const bool matches = self != nullptr && lua_gettop(L) == 1 + static_cast<int>(sizeof...(I)) &&
                         (Binding::Arg<std::tuple_element_t<I, Args>>::Check(L, 2 + static_cast<int>(I)) && ...);
    if (!matches) return Binding::Detail::RaiseNoMatch(L);
    typename Sig::Result results{};
    try {
        results = (self->*Method)(Binding::Arg<std::tuple_element_t<I, Args>>::Get(L, 2 + static_cast<int>(I))...);
        // A three-element result pushes three numbers, and the returned size tells Lua how many
        // values the call gives back.
        for (const auto value : results) lua_pushnumber(L, value);
        return static_cast<int>(results.size());
    } catch (const std::exception& e) {
        // As in DrawWithCoordinates, the message is kept and raised only after the catch block has
        // ended.
        Binding::Detail::StoreException(e.what());
    } catch (...) {
        Binding::Detail::StoreUnknownException();
    }
    return Binding::Detail::RaiseStoredException(L);
}

template <auto Method>
int NumbersThunk(lua_State* L)
{
    using Args = typename Binding::Signature<decltype(Method)>::Args;
    // Turns the parameter count N into the indices 0 to N-1, from which CallForNumbers finds each
    // parameter's type and stack slot.
    return CallForNumbers<Method>(L, std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <auto Method>
constexpr Binding::Function BindNumbers(const char* name)
{
    using Names = Binding::Detail::ParameterNames<typename Binding::Signature<decltype(Method)>::Args>;
    // A Function record whose parameter names come from the method's argument types and whose call
    // is the thunk that spreads the array.
    return {name, &NumbersThunk<Method>, Names::names.data(), Names::names.size()};
}

}  // namespace

void Graphics::Register(lua_State* L)
{
    using Binding::Bind;
    // static constexpr: built once and never destroyed before the program ends, so pointers into
    // it stay valid after publishing.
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
        // Transforms, origins, the scissor, target images, blend modes, pixel
        // reads, default filtering, more shapes.
        Bind<&Graphics::PushTransform>("PushTransform"),
        Bind<&Graphics::PopTransform>("PopTransform"),
        Bind<&Graphics::Translate>("Translate"),
        Bind<&Graphics::Rotate>("Rotate"),
        Bind<&Graphics::Scale>("Scale"),
        Bind<&Graphics::ResetTransform>("ResetTransform"),
        BindNumbers<&Graphics::ToScreen>("ToScreen"),
        BindNumbers<&Graphics::ToWorld>("ToWorld"),
        Bind<&Graphics::SetOrigin>("SetOrigin"),
        Bind<&Graphics::SetScissor>("SetScissor"),
        Bind<&Graphics::ClearScissor>("ClearScissor"),
        Bind<&Graphics::SetTarget>("SetTarget"),
        Bind<&Graphics::ResetTarget>("ResetTarget"),
        Bind<&Graphics::SetBlendMode>("SetBlendMode"),
        BindNumbers<&Graphics::GetImagePixel>("GetImagePixel"),
        Bind<&Graphics::SetDefaultFiltering>("SetDefaultFiltering"),
        Bind<&Graphics::Clear>("Clear"),
        Bind<&Graphics::DrawEllipse>("DrawEllipse"),
        Bind<&Graphics::DrawArc>("DrawArc"),
        {"DrawLines", &DrawLinesCall, linesParameters, std::size(linesParameters)},
        // The window's life.
        Bind<&Graphics::GetDesktopSize>("GetDesktopSize"),
        Bind<&Graphics::SetDesktopFullscreen>("SetDesktopFullscreen"),
    };
    // The calls above find this object again through ToModule at stack index 1.
    Binding::PublishModule(L, "Graphics", *this, methods);
}

}  // namespace Tarn
