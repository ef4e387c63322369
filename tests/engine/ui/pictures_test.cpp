// The pictures content names are checked as every content path is, and by size before any is
// decoded: a name leading out of the content folder is refused, and so is a PNG whose header
// says it would take hundreds of megabytes.
#include "engine/ui/pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A PNG's signature and IHDR header claiming `width` x `height`: all the check reads.
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  return png + std::string(5, '\0');
}

TEST(Pictures, ANameIsAPngInsideTheContentFolderWithinThePixelLimit) {
  const fs::path base =
      fs::temp_directory_path() / ("clawward_pictures_" + std::to_string(getpid()));
  fs::remove_all(base);
  const fs::path root = base / "content";
  fs::create_directories(root / "pictures");
  std::ofstream(root / "pictures" / "coin.png", std::ios::binary) << PngHeader(64, 64);
  std::ofstream(root / "pictures" / "edge.png", std::ios::binary) << PngHeader(2048, 2048);
  std::ofstream(root / "pictures" / "huge.png", std::ios::binary) << PngHeader(16000, 16000);
  std::ofstream(root / "pictures" / "text.png") << "not a picture at all, only words";
  std::ofstream(base / "outside.png", std::ios::binary) << PngHeader(8, 8);
  fs::create_symlink(base / "outside.png", root / "pictures" / "link.png");

  const std::string previous = engine::Pictures::ContentRoot();
  engine::Pictures::SetContentRoot(root.string());
  struct Case {
    const char* name;
    const char* reason;  // empty: accepted
  } cases[] = {
      {"pictures/coin.png", ""},
      {"pictures/./coin.png", ""},
      {"pictures/edge.png", ""},
      {"circle", ""},
      {"../outside.png", "leaves the content folder"},
      {"/etc/outside.png", "absolute"},
      {"pictures/link.png", "leads outside the content folder"},
      {"pictures/huge.png", "16000 x 16000 pixels, over the limit of 2048 x 2048"},
      {"pictures/text.png", "is not a PNG"},
      {"pictures/missing.png", "does not exist"},
  };
  for (const Case& c : cases) {
    std::string reason;
    const bool known = engine::Pictures::IsKnown(c.name, &reason);
    EXPECT_EQ(known, c.reason[0] == '\0') << c.name << ": " << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
  engine::Pictures::SetContentRoot(previous);
  fs::remove_all(base);
}

}  // namespace
