#pragma once
// The save file's text for a set of values, written by hand into a buffer the caller keeps, so
// that a commit in the middle of play (a level's win) builds no document on the heap:
//   {
//     "values": {
//       "Coin": 120,
//       "level": 3
//     },
//     "version": 1
//   }
// followed by a newline; byte for byte what the JSON library writes for that document at an
// indent of two, keys in the order the map holds them.
#include <map>
#include <string>

namespace engine {

// Replaces `out` with the text; it takes from the heap only when `out` has less room than that.
void WriteSaveText(std::string& out, int version, const std::map<std::string, int>& values);

// The longest text a value under a key of `keyBytes` bytes adds to the file, escapes included.
size_t SaveTextBytesFor(size_t keyBytes);

}  // namespace engine
