#pragma once
// The engine's free functions published as Tarn.Debug and Tarn.XOR.

#include <string>
#include <string_view>

namespace Tarn {

// Writes one line to standard output and flushes it.
void Debug(std::string_view text);

// Every byte of text XORed with key; the length and zero bytes are kept.
std::string XOR(std::string_view text, char key);

}  // namespace Tarn
