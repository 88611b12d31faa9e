#pragma once
// The functions of the table Tarn itself, Tarn.Debug and Tarn.XOR: plain C++
// here, published by RegisterTarnFunctions (TarnFunctionsBindings.cpp), as a
// module's engine class and its bindings file are split.

#include <string>
#include <string_view>

struct lua_State;

namespace Tarn {

// Writes one line to standard output and flushes it.
void Debug(std::string_view text);

// Every byte of text XORed with key; the length and zero bytes are kept.
std::string XOR(std::string_view text, char key);

// Publishes Tarn.Debug and Tarn.XOR, creating the table Tarn.
void RegisterTarnFunctions(lua_State* L);

}  // namespace Tarn
