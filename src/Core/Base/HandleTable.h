#pragma once
// The objects a script holds by number (images, fonts, sounds, path jobs).
// Handles count 1, 2, 3... in order of adds for the table's whole life and
// are never reused, so a stale handle can never name a newer object; 0 is
// never a handle, which leaves it to mean failure. An entry may hold no
// object (a sound loaded while there is no sound device): its handle still
// counts as taken. Only Reset, for a game started again from scratch, counts
// from 1 again.

#include <map>
#include <memory>

namespace Tarn {

template <typename T>
class HandleTable {
public:
    // The new handle; the table owns the object from now on.
    int Add(std::unique_ptr<T> object)
    {
        entries.emplace(++lastHandle, std::move(object));
        return lastHandle;
    }

    bool Contains(int handle) const { return entries.find(handle) != entries.end(); }

    // The object, or null when the handle names none (or an empty entry).
    T* Find(int handle) const
    {
        const auto found = entries.find(handle);
        return found != entries.end() ? found->second.get() : nullptr;
    }

    // Destroys the object; handles that name none are ignored.
    void Remove(int handle) { entries.erase(handle); }

    // Puts object under a handle that already names an entry and gives back
    // the one it held, for the caller to let go of; handles that name none
    // are ignored (object is given back).
    std::unique_ptr<T> Replace(int handle, std::unique_ptr<T> object)
    {
        const auto found = entries.find(handle);
        if (found == entries.end()) return object;
        std::swap(found->second, object);
        return object;
    }

    void Clear() { entries.clear(); }
    // Empty, with handles counting from 1 again.
    void Reset()
    {
        entries.clear();
        lastHandle = 0;
    }
    bool Empty() const { return entries.empty(); }

    // Calls visit(T&) for every object, in handle order.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& [handle, object] : entries) {
            if (object) visit(*object);
        }
    }

private:
    std::map<int, std::unique_ptr<T>> entries;
    int lastHandle = 0;
};

}  // namespace Tarn
