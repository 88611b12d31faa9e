#pragma once
// Tarn's binding layer: turns C++ member functions and free functions into
// lua_CFunctions and publishes module objects into the global table `Tarn`.
//
// Contract relied on by every module's Lua API:
//  - arguments are checked strictly: number parameters take Lua numbers only
//    (no numeric strings), bool takes booleans only, strings take strings only;
//    the argument count must match exactly, and methods need their module
//    object as first argument (colon syntax). Any mismatch raises
//    "No matching overload found, candidates:\n<signature in Lua terms>";
//  - numbers become ints rounded to nearest, halves to even; NaN becomes 0 and
//    values outside the int range saturate;
//  - a C++ exception escaping a bound function becomes the Lua error
//    "std::exception: '<what()>'".
//
// On PUC Lua 5.1 lua_error longjmps (LuaJIT unwinds as C++ does, but the
// layer relies on neither): every thunk finishes all C++ work (and destroys
// every C++ object) before it raises, and no exception ever leaves a thunk.
// The success path allocates nothing beyond what the bound function itself
// does.

#include <lua.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tarn::Binding {

// Nearest int, halves to even (the default floating-point rounding mode).
inline int ToInt(double value)
{
    if (value != value) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
#if defined(__SSE2__)
    // One instruction that rounds by the current mode; std::nearbyint is a
    // library call that saves and restores the floating-point environment.
    return _mm_cvtsd_si32(_mm_set_sd(value));
#else
    return static_cast<int>(std::nearbyint(value));
#endif
}

// ---- argument conversion: one specialisation per parameter type ----------

template <typename T>
struct Arg;

template <>
struct Arg<int> {
    static constexpr const char* luaType = "number";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static int Get(lua_State* L, int i) { return ToInt(lua_tonumber(L, i)); }
};

// A byte: the number is rounded like an int, then only its low 8 bits count.
template <>
struct Arg<char> {
    static constexpr const char* luaType = "number";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static char Get(lua_State* L, int i)
    {
        return static_cast<char>(static_cast<unsigned char>(Arg<int>::Get(L, i) & 0xFF));
    }
};

template <>
struct Arg<double> {
    static constexpr const char* luaType = "number";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static double Get(lua_State* L, int i) { return lua_tonumber(L, i); }
};

template <>
struct Arg<float> {
    static constexpr const char* luaType = "number";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static float Get(lua_State* L, int i) { return static_cast<float>(lua_tonumber(L, i)); }
};

template <>
struct Arg<bool> {
    static constexpr const char* luaType = "boolean";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

// Views into the Lua string stay valid for the call: the string is on the stack.
template <>
struct Arg<std::string_view> {
    static constexpr const char* luaType = "string";
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view Get(lua_State* L, int i)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return {text, length};
    }
};

template <>
struct Arg<std::string> {
    static constexpr const char* luaType = "string";
    static bool Check(lua_State* L, int i) { return Arg<std::string_view>::Check(L, i); }
    static std::string Get(lua_State* L, int i) { return std::string(Arg<std::string_view>::Get(L, i)); }
};

// ---- result conversion -----------------------------------------------------

inline void Push(lua_State* L, int value) { lua_pushnumber(L, value); }
inline void Push(lua_State* L, float value) { lua_pushnumber(L, value); }
inline void Push(lua_State* L, double value) { lua_pushnumber(L, value); }
inline void Push(lua_State* L, bool value) { lua_pushboolean(L, value); }
inline void Push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
// Bytes the bound object keeps: no copy is made on the C++ side.
inline void Push(lua_State* L, std::string_view value) { lua_pushlstring(L, value.data(), value.size()); }
// nil for no value.
inline void Push(lua_State* L, const std::optional<std::string>& value)
{
    if (value)
        Push(L, *value);
    else
        lua_pushnil(L);
}
void Push(lua_State* L, const std::vector<int>& values);
void Push(lua_State* L, const std::vector<std::string>& values);

// ---- module objects --------------------------------------------------------

// The userdata published as Tarn.<Name>: a non-owning pointer plus a tag that
// identifies the C++ class, so a method can verify its `self` cheaply.
struct ModuleBox {
    void* object;
    const void* tag;
};

template <typename Class>
inline constexpr char typeTag = 0;

template <typename Class>
Class* ToModule(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(ModuleBox)) return nullptr;
    auto* box = static_cast<const ModuleBox*>(lua_touserdata(L, index));
    return box->tag == &typeTag<Class> ? static_cast<Class*>(box->object) : nullptr;
}

// ---- call machinery --------------------------------------------------------

template <typename F>
struct Signature;

template <typename R, typename... A>
struct Signature<R (*)(A...)> {
    using Class = void;
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {
};

template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {
};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {
};

namespace Detail {

constexpr int noMatch = -1;
constexpr int raised = -2;         // the error text is in static storage
constexpr int raisedOnStack = -3;  // the error value is on the stack

// Fills the message for a caught exception in static storage, so nothing with
// a destructor is alive when the thunk raises.
void StoreException(const char* what) noexcept;
void StoreUnknownException() noexcept;
// Raise the stored exception text, or the overload error built from the
// closure's signature upvalue.
int RaiseStoredException(lua_State* L);
int RaiseNoMatch(lua_State* L);

// Runs push(L, value) inside a protected call through a function made at
// registration, so nothing is allocated outside the protection. True with
// the pushed value on the stack; false with the error value there instead.
bool ProtectedPush(lua_State* L, void (*push)(lua_State*, const void*), const void* value);

template <typename T>
bool ProtectedPush(lua_State* L, const T& value)
{
    return ProtectedPush(
        L, [](lua_State* state, const void* v) { Push(state, *static_cast<const T*>(v)); }, &value);
}

template <typename T>
struct IsPair : std::false_type {
};
template <typename A, typename B>
struct IsPair<std::pair<A, B>> : std::true_type {
};

template <auto Function, typename Sig, std::size_t... I>
int Invoke(lua_State* L, std::index_sequence<I...>)
{
    using Args = typename Sig::Args;
    constexpr bool isMethod = !std::is_void_v<typename Sig::Class>;
    constexpr int first = isMethod ? 2 : 1;

    if (lua_gettop(L) != first - 1 + static_cast<int>(sizeof...(I))) return noMatch;
    [[maybe_unused]] typename Sig::Class* self = nullptr;
    if constexpr (isMethod) {
        self = ToModule<typename Sig::Class>(L, 1);
        if (self == nullptr) return noMatch;
    }
    if (!(Arg<std::tuple_element_t<I, Args>>::Check(L, first + static_cast<int>(I)) && ...)) return noMatch;

    using Result = std::remove_cvref_t<typename Sig::Result>;
    constexpr bool ownsMemory = !std::is_void_v<Result> && !std::is_trivially_destructible_v<Result>;
    // A result that owns memory is kept here until it is pushed.
    std::optional<std::conditional_t<ownsMemory, Result, char>> owned;
    try {
        auto call = [&]() -> decltype(auto) {
            if constexpr (isMethod)
                return (self->*Function)(Arg<std::tuple_element_t<I, Args>>::Get(L, first + static_cast<int>(I))...);
            else
                return Function(Arg<std::tuple_element_t<I, Args>>::Get(L, first + static_cast<int>(I))...);
        };
        if constexpr (std::is_void_v<Result>) {
            call();
            return 0;
        } else if constexpr (IsPair<Result>::value) {
            // Two results, such as a size: numbers, which push without allocating.
            const Result pair = call();
            Push(L, pair.first);
            Push(L, pair.second);
            return 2;
        } else if constexpr (!ownsMemory) {
            Push(L, call());
            return 1;
        } else {
            owned.emplace(call());
        }
    } catch (const std::exception& e) {
        StoreException(e.what());
        return raised;
    } catch (...) {
        StoreUnknownException();
        return raised;
    }
    if constexpr (ownsMemory) {
        // Pushing may run out of memory; that error must not longjmp over
        // the result's destructor, so it is caught and raised by the thunk.
        return ProtectedPush(L, *owned) ? 1 : raisedOnStack;
    } else {
        return raised;
    }
}

template <auto Function>
int Thunk(lua_State* L)
{
    using Sig = Signature<decltype(Function)>;
    const int results = Invoke<Function, Sig>(L, std::make_index_sequence<std::tuple_size_v<typename Sig::Args>>{});
    if (results >= 0) return results;
    if (results == raisedOnStack) return lua_error(L);
    return results == noMatch ? RaiseNoMatch(L) : RaiseStoredException(L);
}

template <typename Args>
struct ParameterNames;

template <typename... A>
struct ParameterNames<std::tuple<A...>> {
    static constexpr std::array<const char*, sizeof...(A)> names{Arg<A>::luaType...};
};

}  // namespace Detail

// One entry of a module's method table or of the free functions of `Tarn`.
struct Function {
    const char* name;
    lua_CFunction call;
    const char* const* parameters;
    std::size_t parameterCount;
};

template <auto F>
constexpr Function Bind(const char* name)
{
    using Names = Detail::ParameterNames<typename Signature<decltype(F)>::Args>;
    return {name, &Detail::Thunk<F>, Names::names.data(), Names::names.size()};
}

// Leaves the global table `Tarn` on the stack, creating it on first use.
void PushTarnTable(lua_State* L);

// Tarn.<name> = function, for each entry.
void PublishFunctions(lua_State* L, std::span<const Function> functions);

// Tarn.<className> = a non-owning module object whose methods are `methods`.
void PublishModule(lua_State* L, const char* className, void* object, const void* tag,
                   std::span<const Function> methods);

template <typename Class>
void PublishModule(lua_State* L, const char* className, Class& object, std::span<const Function> methods)
{
    PublishModule(L, className, &object, &typeTag<Class>, methods);
}

// Tarn.<className> = a table of named integer constants; reading a missing
// name raises "no static '<name>' in class '<className>'".
struct Constant {
    const char* name;
    int value;
};
void PublishConstants(lua_State* L, const char* className, std::span<const Constant> constants);

}  // namespace Tarn::Binding
