#pragma once
// SlotList: the routine slots a component owns. A component runs a routine or two at a time, so
// the first few are held in place: a pooled copy's first routine, in the middle of play, asks
// nothing of the heap. A longer list moves to the heap, doubling.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class SlotList {
 public:
  SlotList() = default;
  SlotList(const SlotList&) = delete;
  SlotList& operator=(const SlotList&) = delete;

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  uint32_t back() const { return data()[size_ - 1]; }
  void pop_back() { --size_; }
  void push_back(uint32_t slot) {
    if (size_ == capacity_) Grow();
    data()[size_++] = slot;
  }
  uint32_t* begin() { return data(); }
  uint32_t* end() { return data() + size_; }

 private:
  static constexpr uint32_t kInPlace = 4;
  uint32_t* data() { return spilled_ ? spilled_.get() : inPlace_; }
  const uint32_t* data() const { return spilled_ ? spilled_.get() : inPlace_; }
  void Grow() {
    auto bigger = std::make_unique<uint32_t[]>(capacity_ * 2);
    std::copy(data(), data() + size_, bigger.get());
    spilled_ = std::move(bigger);
    capacity_ *= 2;
  }

  uint32_t inPlace_[kInPlace] = {};
  uint32_t size_ = 0, capacity_ = kInPlace;
  std::unique_ptr<uint32_t[]> spilled_;
};

}  // namespace engine
