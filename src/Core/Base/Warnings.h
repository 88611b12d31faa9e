#pragma once
// Warnings for developer mode: one line on std::cerr per distinct case, for
// mistakes that do not stop a game but are easy to miss (a misspelt file
// name, a handle that names nothing). Silent unless developer mode turned
// them on, so normal runs write exactly what they always did.

#include <iostream>
#include <set>
#include <string>
#include <string_view>

namespace Tarn {

class Warnings {
public:
    static void Enable(bool on) { enabled = on; }
    // Callers test this before composing a text: normal runs pay one test.
    static bool On() { return enabled; }

    // Writes "warning: <text>" unless that text was written before.
    static void Once(const std::string& text)
    {
        if (!enabled || !Seen().insert(text).second) return;
        std::cerr << "warning: " << text << std::endl;
    }

    // A loading call given a file that exists neither on disk nor in an archive.
    static void MissingFile(std::string_view call, const std::string& path)
    {
        if (enabled) Once(std::string(call) + ": no file named '" + path + "'");
    }

    // A call given a handle that names nothing.
    static void UnknownHandle(std::string_view call, std::string_view what, int handle)
    {
        if (enabled)
            Once(std::string(call) + ": no " + std::string(what) + " has the handle " + std::to_string(handle));
    }

private:
    static std::set<std::string>& Seen()
    {
        static std::set<std::string> seen;
        return seen;
    }

    static inline bool enabled = false;
};

}  // namespace Tarn
