#pragma once
// Pieces of JSON text appended by hand to a buffer the caller keeps, for the files written in
// the middle of play (the save at a win, the analytics log): once the buffer has its room, they
// take nothing from the heap. Each writes what the JSON library writes for the same value.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A quoted string, escaped as the JSON library escapes it: quote, backslash and the control
// characters; every other byte (the rest of UTF-8 included) as it stands.
void AppendJsonString(std::string& out, std::string_view text);

void AppendJsonInteger(std::string& out, int64_t value);

}  // namespace engine
