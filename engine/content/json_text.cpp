#include "engine/content/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine::content {

std::string ReadContentText(const std::filesystem::path& full, const std::string& file) {
  // Non-blocking so that a pipe in the folder is refused instead of waited on.
  const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw ContentError(file, "", std::string("cannot read the file: ") + strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0)
    throw ContentError(file, "", std::string("cannot read the file: ") + strerror(errno));
  if (!S_ISREG(st.st_mode)) throw ContentError(file, "", "not a regular file");
  const std::string tooLarge = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) +
                               " MB, the most a content file may hold";
  if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) throw ContentError(file, "", tooLarge);

  std::string text;
  // One byte more than the file's size shows at once whether it grew while being read.
  text.resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  for (;;) {
    if (done == text.size()) {
      if (text.size() > kMaxFileBytes) throw ContentError(file, "", tooLarge);
      text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
    }
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw ContentError(file, "", std::string("cannot read the file: ") + strerror(errno));
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  return text;
}

namespace {

// Builds the document as nlohmann's own DOM parser would, but appends each object key instead
// of looking it up first: an ordered object's lookup is a linear search, which made a wide
// object quadratic to parse. Duplicates are found once per object, when it closes.
class ContentSax {
 public:
  explicit ContentSax(Json& root) : root_(root) {}

  bool null() { return Add(Json(nullptr)) != nullptr; }
  bool boolean(bool v) { return Add(Json(v)) != nullptr; }
  bool number_integer(Json::number_integer_t v) { return Add(Json(v)) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)) != nullptr; }
  bool number_float(Json::number_float_t v, const Json::string_t&) {
    return Add(Json(v)) != nullptr;
  }
  bool string(Json::string_t& v) { return Add(Json(std::move(v))) != nullptr; }
  bool binary(Json::binary_t& v) { return Add(Json(std::move(v))) != nullptr; }

  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool key(Json::string_t& k) {
    stack_.back()->get_ref<Json::object_t&>().emplace_back(std::move(k), Json());
    return true;
  }
  bool end_object() {
    if (!UniqueKeys()) return false;
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // Keep nlohmann's "parse error at line 3, column 7: ..." (or "number overflow ...") and
    // drop its exception id.
    std::string what = e.what();
    auto close = what.find("] ");
    reason = close == std::string::npos ? what : what.substr(close + 2);
    pointer.clear();
    return false;
  }

  // Why parsing stopped, when a check here stopped it or the text is not JSON.
  std::string pointer;
  std::string reason;

 private:
  // Places a finished value where the parse stands; returns it.
  Json* Add(Json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      auto& array = top.get_ref<Json::array_t&>();
      array.push_back(std::move(value));
      return &array.back();
    }
    Json& slot = top.get_ref<Json::object_t&>().back().second;
    slot = std::move(value);
    return &slot;
  }

  bool Open(Json::value_t type) {
    if (stack_.size() >= kMaxJsonDepth) {
      pointer = Where(/*arrayGrows=*/true);
      reason = "nested too deeply, at most " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    // The container stays put while it is open: only the innermost open one grows.
    stack_.push_back(Add(Json(type)));
    return true;
  }

  // The pointer of the value being read: each open container's last element, or for an
  // innermost array that is about to grow, its next one.
  std::string Where(bool arrayGrows = false) const {
    std::string at;
    for (const Json* open : stack_) {
      if (open->is_array()) {
        const bool next = arrayGrows && open == stack_.back();
        if (open->empty() && !next) break;
        at = PointerJoin(at, next ? open->size() : open->size() - 1);
      } else {
        const auto& object = open->get_ref<const Json::object_t&>();
        if (object.empty()) break;
        at = PointerJoin(at, object.back().first);
      }
    }
    return at;
  }

  bool UniqueKeys() {
    const auto& object = stack_.back()->get_ref<const Json::object_t&>();
    if (object.size() < 2) return true;
    std::vector<const std::string*> keys;
    keys.reserve(object.size());
    for (const auto& entry : object) keys.push_back(&entry.first);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::string* a, const std::string* b) { return *a < *b; });
    auto twice =
        std::adjacent_find(keys.begin(), keys.end(),
                           [](const std::string* a, const std::string* b) { return *a == *b; });
    if (twice == keys.end()) return true;
    // The pointer of the object itself: its own entry is the last one of the container above.
    stack_.pop_back();
    pointer = PointerJoin(Where(), **twice);
    reason = "the key \"" + **twice + "\" is given twice";
    return false;
  }

  Json& root_;
  std::vector<Json*> stack_;
};

}  // namespace

Json ParseContentJson(const std::string& file, const std::string& text) {
  Json root;
  ContentSax sax(root);
  const bool ok = Json::sax_parse(text, &sax, Json::input_format_t::json, /*strict=*/true,
                                  /*ignore_comments=*/true);
  if (!ok) throw ContentError(file, sax.pointer, sax.reason);
  return root;
}

}  // namespace engine::content
