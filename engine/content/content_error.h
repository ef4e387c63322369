#pragma once
// A fault in the game's content: the file, the JSON pointer inside it and the reason.
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string pointer, std::string reason)
      : std::runtime_error(Format(file, pointer, reason)),
        file_(std::move(file)),
        pointer_(std::move(pointer)),
        reason_(std::move(reason)) {}

  const std::string& file() const { return file_; }
  const std::string& pointer() const { return pointer_; }
  const std::string& reason() const { return reason_; }

  static std::string Format(const std::string& file, const std::string& pointer,
                            const std::string& reason);

 private:
  std::string file_, pointer_, reason_;
};

}  // namespace engine
