/*
 * Publishes this instance to Lua under the name "AI", with one binding for each script-callable
 * method.
 */
#include "AI.h"
#include "Binding.h"

namespace Tarn {

void AI::Register(lua_State* L)
{
    using Binding::Bind;
    // Static, so the list is built once; the bindings name methods, not an instance, which
    // PublishModule receives separately.
    static constexpr Binding::Function methods[] = {
        Bind<&AI::SetMapSize>("SetMapSize"),
        Bind<&AI::SetMapTile>("SetMapTile"),
        Bind<&AI::ProcessMapGroups>("ProcessMapGroups"),
        Bind<&AI::GetNearestTiles>("GetNearestTiles"),
        Bind<&AI::BeginPathfinding>("BeginPathfinding"),
        Bind<&AI::IsPathFound>("IsPathFound"),
        Bind<&AI::GetPath>("GetPath"),
        Bind<&AI::DeletePath>("DeletePath"),
        Bind<&AI::DeleteAllPaths>("DeleteAllPaths"),
    };
    Binding::PublishModule(L, "AI", *this, methods);
}

}  // namespace Tarn
