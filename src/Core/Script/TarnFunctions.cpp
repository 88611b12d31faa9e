#include "TarnFunctions.h"

#include <iostream>

namespace Tarn {

void Debug(std::string_view text) { std::cout << text << std::endl; }

std::string XOR(std::string_view text, char key)
{
    std::string result(text);
    for (char& byte : result) byte = static_cast<char>(byte ^ key);
    return result;
}

}  // namespace Tarn
