/*
 * Collects changed paths, drops editors' scratch names, and releases the paths together once a
 * quiet period passes with no further change.
 */
#include "ChangeSettler.h"

#include <string_view>

namespace Tarn {

namespace {

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool ChangeSettler::IsScratch(const std::string& path)
{
    // Only the name after the last '/' is tested. A path ending in '/' gives an empty name, which
    // counts as scratch.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name[0] == '.' || name == "4913") return true;
    for (std::string_view end : {"~", ".swp", ".swx", ".swo"})
        if (EndsWith(name, end)) return true;
    return false;
}

void ChangeSettler::Add(const std::string& path, Clock::time_point now)
{
    if (IsScratch(path)) return;
    pending.insert(path);
    // Every change restarts the quiet period. With quiet at 200 ms and changes at 0 and 150 ms,
    // Take returns nothing at 300 ms.
    lastChange = now;
}

std::vector<std::string> ChangeSettler::Take(Clock::time_point now)
{
    if (pending.empty() || now - lastChange < quiet) return {};
    std::vector<std::string> batch(pending.begin(), pending.end());
    pending.clear();
    return batch;
}

}  // namespace Tarn
