#include "TarnFunctions.h"

#include <atomic>
#include <chrono>
#include <iostream>

namespace Tarn {

void Debug(std::string_view text) { std::cout << text << std::endl; }

std::string XOR(std::string_view text, char key)
{
    std::string result(text);
    for (char& byte : result) byte = static_cast<char>(byte ^ key);
    return result;
}

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<double (*)()> clock{&SteadySeconds};
// Times count from here, so that they stay small numbers whose doubles
// resolve far below a microsecond however long the machine has been up.
std::atomic<double> origin{SteadySeconds()};

}  // namespace

double GetTime() { return clock.load()() - origin.load(); }

void SetClock(double (*now)())
{
    clock = now;
    origin = now();
}

}  // namespace Tarn
