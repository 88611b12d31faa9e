/*
 * Keeps two mapping lists, the built-in one and the game's own additions, each with a MatchIndex
 * that records for every vendor/product pair, lower-cased name and GUID-held name the list
 * position that should win. Add parses text into the added list, replacing any line that has the
 * same GUID and name. Find parses the built-in text on its first call, asks the added index before
 * the built-in one, and falls back to the default mapping.
 */
#include "GamepadDatabase.h"

#include <algorithm>
#include <cstddef>

namespace Tarn::Pads {

namespace {

// Calls add(mapping) for each mapping line of text.
template <typename Add>
void ForEachMapping(std::string_view text, Add add)
{
    // A last line without '\n' gives npos, so substr takes the whole rest and remove_prefix then
    // empties text, ending the loop.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (std::optional<Mapping> mapping = ParseMapping(text.substr(0, end))) add(std::move(*mapping));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

// Names match whatever the case of A-Z.
std::string Lower(std::string_view text)
{
    // Only ASCII letters are lowered; other bytes, UTF-8 included, stay as they are.
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

// try_emplace never overwrites, so built-in lines keep the first position. Added lines take the
// larger position, which is the newer line because positions are noted in increasing order.
void GamepadDatabase::MatchIndex::Keep(std::map<std::string, std::size_t, std::less<>>& index, std::string key,
                                       std::size_t position)
{
    const auto [entry, isNew] = index.try_emplace(std::move(key), position);
    if (!isNew && lastWins) entry->second = std::max(entry->second, position);
}

void GamepadDatabase::MatchIndex::Note(const Mapping& mapping, std::size_t position)
{
    // A GUID without ids is still noted under the key {0, 0}, but Find never looks that key up.
    const auto [entry, isNew] = byIds.try_emplace({mapping.Vendor(), mapping.Product()}, position);
    if (!isNew && lastWins) entry->second = std::max(entry->second, position);
    if (!mapping.name.empty()) Keep(byName, Lower(mapping.name), position);
    if (!mapping.GuidName().empty()) Keep(byGuidName, std::string(mapping.GuidName()), position);
}

bool GamepadDatabase::MatchIndex::Find(const DeviceIdentity& device, std::size_t& position) const
{
    // Ids first: a device without any matches no line by them.
    if (device.vendor != 0 || device.product != 0) {
        if (const auto found = byIds.find({device.vendor, device.product}); found != byIds.end()) {
            position = found->second;
            return true;
        }
    }
    if (device.name.empty()) return false;
    // Then the name, in any case, or its start as a GUID holds it.
    bool any = false;
    // any makes the first hit overwrite whatever position held on entry. A second hit replaces it
    // only if it wins: for added lines, name at 5 and GUID name at 7 gives 7.
    const auto consider = [&](const std::map<std::string, std::size_t, std::less<>>& index, std::string_view key) {
        const auto found = index.find(key);
        if (found == index.end()) return;
        if (!any || (lastWins ? found->second > position : found->second < position)) position = found->second;
        any = true;
    };
    consider(byName, Lower(device.name));
    // Unlike byName, this comparison is case-sensitive; a name shorter than 12 bytes is compared
    // whole.
    consider(byGuidName, std::string_view(device.name).substr(0, 12));
    return any;
}

int GamepadDatabase::Add(std::string_view text)
{
    int count = 0;
    ForEachMapping(text, [&](Mapping mapping) {
        // Replacements are counted too, so the result is the number of lines read, not the growth
        // of added.
        ++count;
        const auto [slot, isNew] = addedIndex.try_emplace({mapping.guid, mapping.name}, added.size());
        if (isNew) {
            addedMatches.Note(mapping, added.size());
            added.push_back(std::move(mapping));
        } else {
            // The same GUID and name: the same ids and names to match by.
            added[slot->second] = std::move(mapping);
        }
    });
    return count;
}

const Mapping& GamepadDatabase::Find(const DeviceIdentity& device)
{
    // The flag is set before parsing, so the text is parsed at most once.
    if (!builtInRead) {
        builtInRead = true;
        ForEachMapping(builtInText, [&](Mapping mapping) {
            builtInMatches.Note(mapping, builtIn.size());
            builtIn.push_back(std::move(mapping));
        });
    }
    // The latest added line first, so a game can correct itself.
    std::size_t position = 0;
    if (addedMatches.Find(device, position)) return added[position];
    if (builtInMatches.Find(device, position)) return builtIn[position];
    return DefaultMapping();
}

const Mapping& GamepadDatabase::DefaultMapping()
{
    // Parsed on the first call only; later calls return the same object.
    static const Mapping mapping = *ParseMapping(defaultLine);
    return mapping;
}

}  // namespace Tarn::Pads
