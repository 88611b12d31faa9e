#pragma once

struct lua_State;

namespace Tarn {
// Publishes Tarn.Debug and Tarn.XOR, creating the table Tarn.
void RegisterCoreFunctions(lua_State* L);
}  // namespace Tarn
