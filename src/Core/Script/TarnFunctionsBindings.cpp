/*
 * Publishes the C++ functions XOR, Debug and GetTime into a Lua state, each under its own name,
 * through Binding.
 */
#include "Binding.h"
#include "TarnFunctions.h"

namespace Tarn {

void RegisterTarnFunctions(lua_State* L)
{
    // Static constexpr, so this table is built at compile time and every call reuses it.
    static constexpr Binding::Function functions[] = {
        Binding::Bind<&XOR>("XOR"),
        Binding::Bind<&Debug>("Debug"),
        Binding::Bind<&GetTime>("GetTime"),
    };
    Binding::PublishFunctions(L, functions);
}

}  // namespace Tarn
