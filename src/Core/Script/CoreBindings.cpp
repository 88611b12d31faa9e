/*
 * Publishes the free functions XOR and Debug into the global table Tarn through the binding layer.
 */
#include "CoreBindings.h"

#include "Binding.h"
#include "CoreFunctions.h"

namespace Tarn {

void RegisterCoreFunctions(lua_State* L)
{
    static constexpr Binding::Function functions[] = {
        Binding::Bind<&XOR>("XOR"),
        Binding::Bind<&Debug>("Debug"),
    };
    Binding::PublishFunctions(L, functions);
}

}  // namespace Tarn
