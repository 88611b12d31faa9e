#pragma once
// The form in which plain Lua data passes from one state to a fresh one (a
// game restarted in developer mode keeps what its Reloading hook returned).
// It is binary and exact: a number travels as its eight bytes, so no locale
// and no rounding touches it (-0, NaN, infinities and the smallest
// subnormals included); a table reached twice, shared or holding itself, is
// written once and arrives as one table again.
//
//   value := 'n' | 'f' | 't'          nil, false, true
//          | 'd' <8 bytes>            a number, in the machine's byte order
//          | 's' <count> <bytes>      a string
//          | '{' (value value)* '}'   a new table, then its keys and values;
//                                     tables are numbered from 1 as they begin
//          | '@' <count>              the table of that number, again
//   count := unsigned LEB128 (7 bits a byte, the lowest first)
//
// The form never leaves the process, yet Read trusts nothing in it.

#include <cstddef>
#include <string>
#include <string_view>

struct lua_State;

namespace Tarn::KeptData {

// How deep tables may nest (the outermost counts as one), and how large the
// form may grow: past either the value is refused, so a hook returning a
// huge or endless structure costs bounded time and memory.
constexpr int deepestTables = 100;
constexpr std::size_t largestForm = std::size_t{64} << 20;

// Both raise a Lua error with the reason, so call them only inside a
// protected call.

// Appends the form of the value at index to out. Refuses functions,
// userdata, threads, tables nested deeper than deepestTables and values
// whose form would pass largestForm bytes. Metatables are not kept.
void Write(lua_State* L, int index, std::string& out);

// Pushes the value the form rebuilds; a damaged form (unknown tag, cut
// short, bytes after the value, a number naming no table, a nil or NaN key,
// too deep) is refused.
void Read(lua_State* L, std::string_view form);

}  // namespace Tarn::KeptData
