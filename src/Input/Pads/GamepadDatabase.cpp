#include "GamepadDatabase.h"

#include <algorithm>
#include <cstddef>

namespace Tarn::Pads {

namespace {

// Calls add(mapping) for each mapping line of text.
template <typename Add>
void ForEachMapping(std::string_view text, Add add)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (std::optional<Mapping> mapping = ParseMapping(text.substr(0, end))) add(std::move(*mapping));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

bool SameLetters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool SameIds(const Mapping& mapping, const DeviceIdentity& device)
{
    return (device.vendor != 0 || device.product != 0) && mapping.Vendor() == device.vendor &&
           mapping.Product() == device.product;
}

bool SameName(const Mapping& mapping, const DeviceIdentity& device)
{
    if (device.name.empty()) return false;
    if (SameLetters(mapping.name, device.name)) return true;
    const std::string_view guidName = mapping.GuidName();
    return !guidName.empty() && guidName == std::string_view(device.name).substr(0, 12);
}

// The first mapping in [first, last) that matches.
template <typename Iterator, typename Match>
const Mapping* FindIn(Iterator first, Iterator last, const DeviceIdentity& device, Match match)
{
    const Iterator found = std::find_if(first, last, [&](const Mapping& mapping) { return match(mapping, device); });
    return found == last ? nullptr : &*found;
}

}  // namespace

int GamepadDatabase::Add(std::string_view text)
{
    int count = 0;
    ForEachMapping(text, [&](Mapping mapping) {
        ++count;
        const auto [slot, isNew] = addedIndex.try_emplace({mapping.guid, mapping.name}, added.size());
        if (isNew)
            added.push_back(std::move(mapping));
        else
            added[slot->second] = std::move(mapping);
    });
    return count;
}

const Mapping& GamepadDatabase::Find(const DeviceIdentity& device)
{
    if (!builtInRead) {
        builtInRead = true;
        ForEachMapping(builtInText, [&](Mapping mapping) { builtIn.push_back(std::move(mapping)); });
    }
    // The latest added line first, so a game can correct itself.
    for (const auto match : {SameIds, SameName})
        if (const Mapping* found = FindIn(added.rbegin(), added.rend(), device, match)) return *found;
    for (const auto match : {SameIds, SameName})
        if (const Mapping* found = FindIn(builtIn.begin(), builtIn.end(), device, match)) return *found;
    return DefaultMapping();
}

const Mapping& GamepadDatabase::DefaultMapping()
{
    static const Mapping mapping = *ParseMapping(defaultLine);
    return mapping;
}

}  // namespace Tarn::Pads
