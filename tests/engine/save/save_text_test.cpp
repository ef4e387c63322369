#include "engine/save/save_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Values = std::map<std::string, int>;

struct TextCase {
  const char* name;
  Values values;
};

class SaveTextTest : public ::testing::TestWithParam<TextCase> {};

// The save file keeps the bytes the JSON library wrote for it before (players' files are
// compared, diffed and read back by older builds): the hand-written text must match the
// library's at an indent of two, for any values a store can hold.
TEST_P(SaveTextTest, IsWhatTheJsonLibraryWritesForTheDocument) {
  const Values& values = GetParam().values;
  const std::string expected = nlohmann::json({{"version", 1}, {"values", values}}).dump(2) + "\n";
  std::string text = "left over from the last commit";
  engine::WriteSaveText(text, 1, values);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(nlohmann::json::parse(text)["values"].get<Values>(), values);
  size_t bound = 64;
  for (const auto& entry : values) bound += engine::SaveTextBytesFor(entry.first.size());
  EXPECT_LE(text.size(), bound) << "the room a store makes for its entries";
}

INSTANTIATE_TEST_SUITE_P(
    Values, SaveTextTest,
    ::testing::Values(
        TextCase{"Empty", {}}, TextCase{"OneValue", {{"level", 3}}},
        TextCase{"AGameInProgress",
                 {{"Coin", 120}, {"level", 4}, {"Stars1", 3}, {"Stars2", 1}, {"ClawType", 2}}},
        TextCase{"ExtremesAndZero", {{"low", INT_MIN}, {"high", INT_MAX}, {"zero", 0}, {"", -1}}},
        TextCase{"KeysThatNeedEscapes",
                 {{"quote\"back\\slash", 1},
                  {"tab\tnew\nline\rfeed\fbell\b", 2},
                  {std::string("nul\0one\x01unit\x1f", 13), 3},
                  {"del\x7f", 4}}},
        TextCase{"KeysInUtf8", {{"\xc3\xa9toiles", 5}, {"\xe2\x98\x85", 6}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
