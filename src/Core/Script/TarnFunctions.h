#pragma once
// The functions of the table Tarn itself (Tarn.Debug, Tarn.XOR, Tarn.GetTime): plain C++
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

// Seconds on the clock SetClock names, from when it was named: a steady
// clock (it never goes back) with sub-microsecond steps.
double GetTime();
// The clock GetTime reads, process-wide: seconds from any fixed start that
// never go back. Until it is set, the standard library's steady clock.
void SetClock(double (*now)());

// Publishes Tarn.Debug, Tarn.XOR and Tarn.GetTime, creating the table Tarn.
void RegisterTarnFunctions(lua_State* L);

}  // namespace Tarn
