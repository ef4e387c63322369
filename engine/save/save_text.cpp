#include "engine/save/save_text.h"

#include <charconv>
#include <climits>
#include <string_view>

namespace engine {
namespace {

// A key as the JSON library escapes it: quote, backslash and the control characters; every
// other byte (the rest of UTF-8 included) as it stands.
void AppendKey(std::string& out, std::string_view key) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void AppendInt(std::string& out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void WriteSaveText(std::string& out, int version, const std::map<std::string, int>& values) {
  out.clear();
  out += "{\n  \"values\": ";
  if (values.empty()) {
    out += "{}";
  } else {
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : values) {
      if (!first) out += ",\n";
      first = false;
      out += "    ";
      AppendKey(out, key);
      out += ": ";
      AppendInt(out, value);
    }
    out += "\n  }";
  }
  out += ",\n  \"version\": ";
  AppendInt(out, version);
  out += "\n}\n";
}

size_t SaveTextBytesFor(size_t keyBytes) {
  // Four spaces, the quoted key (six bytes for each escaped one at most), a colon and a space,
  // the widest int and the comma and newline before the next.
  return 4 + 2 + 6 * keyBytes + 2 + sizeof "-2147483648" - 1 + 2;
}

}  // namespace engine
