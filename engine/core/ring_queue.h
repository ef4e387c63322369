#pragma once
// A first-in-first-out queue in one ring of storage: a queue that objects pass through all
// level long takes from the heap only when it holds more than ever before (a deque would take
// and give back a block for every few hundred that pass).
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class RingQueue {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  void reserve(size_t n) {
    if (n > items_.size()) Regrow(n);
  }
  void push_back(const T& item) {
    if (count_ == items_.size()) Regrow(std::max<size_t>(16, items_.size() * 2));
    items_[(head_ + count_) % items_.size()] = item;
    ++count_;
  }
  T& front() { return items_[head_]; }
  void pop_front() {
    items_[head_] = T();
    head_ = (head_ + 1) % items_.size();
    --count_;
  }
  // The i-th from the front.
  const T& operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }
  bool contains(const T& item) const {
    for (size_t i = 0; i < count_; ++i)
      if ((*this)[i] == item) return true;
    return false;
  }
  // Empties the queue and keeps its room.
  void clear() {
    for (size_t i = 0; i < count_; ++i) items_[(head_ + i) % items_.size()] = T();
    head_ = count_ = 0;
  }

 private:
  void Regrow(size_t capacity) {
    std::vector<T> grown(capacity);
    for (size_t i = 0; i < count_; ++i) grown[i] = std::move(items_[(head_ + i) % items_.size()]);
    items_.swap(grown);
    head_ = 0;
  }
  std::vector<T> items_;
  size_t head_ = 0, count_ = 0;
};

}  // namespace engine
