#include "engine/save/save_text.h"

#include "engine/save/json_append.h"

namespace engine {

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
      AppendJsonString(out, key);
      out += ": ";
      AppendJsonInteger(out, value);
    }
    out += "\n  }";
  }
  out += ",\n  \"version\": ";
  AppendJsonInteger(out, version);
  out += "\n}\n";
}

size_t SaveTextBytesFor(size_t keyBytes) {
  // Four spaces, the quoted key (six bytes for each escaped one at most), a colon and a space,
  // the widest int and the comma and newline before the next.
  return 4 + 2 + 6 * keyBytes + 2 + sizeof "-2147483648" - 1 + 2;
}

}  // namespace engine
