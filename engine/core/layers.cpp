/*
 * Keeps one process-wide table of layer names and collision bits. ProjectSettings feeds it:
 * Validate reports bad entries without touching the table, while Apply resets it, names the layers
 * and then switches off the listed pairs. Names must go in before pairs, because the pairs are
 * resolved through ByName.
 */
#include "engine/core/layers.h"

namespace engine {
namespace {
struct LayerState {
  std::string names[Layers::kCount];
  // Bit b of masks[a] says that a and b collide. SetCollides writes both directions, so Collides
  // gives the same answer for either argument order.
  uint32_t masks[Layers::kCount];
  LayerState() { Reset(); }
  void Reset() {
    for (auto& n : names) n.clear();
    names[0] = "Default";
    for (auto& m : masks) m = 0xffffffffu;
  }
};
LayerState& State() {
  static LayerState s;
  return s;
}
bool Valid(int layer) {
  return layer >= 0 && layer < Layers::kCount;
}
}  // namespace

int Layers::ByName(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty query would otherwise match the first of them.
  // With duplicate names the lowest number wins.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (State().names[i] == name) return i;
  return -1;
}

const std::string& Layers::Name(int layer) {
  // Static, so the reference returned for an invalid layer stays valid after the call.
  static const std::string none;
  return Valid(layer) ? State().names[layer] : none;
}

void Layers::SetName(int layer, std::string name) {
  if (Valid(layer)) State().names[layer] = std::move(name);
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int l = ByName(n);
    // Layers 0 and 3 give 1 | 8 = 9.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

bool Layers::Collides(int a, int b) {
  return Valid(a) && Valid(b) && (State().masks[a] & (1u << b)) != 0;
}

void Layers::SetCollides(int a, int b, bool collides) {
  // Also drops the -1 that ByName returns for an unknown name, which would be an invalid shift
  // below.
  if (!Valid(a) || !Valid(b)) return;
  auto& m = State().masks;
  if (collides) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
}

uint32_t Layers::CollisionMask(int layer) {
  return Valid(layer) ? State().masks[layer] : 0;
}

void Layers::Reset() {
  State().Reset();
}

void ProjectSettings::Validate(FieldProblems& problems) const {
  if (layers.size() > static_cast<size_t>(Layers::kCount))
    problems.push_back({"layers", "there are only 32 layers"});
  for (size_t i = 0; i < ignoreCollisions.size(); ++i) {
    const auto& pair = ignoreCollisions[i];
    std::string where = "ignoreCollisions/" + std::to_string(i);
    if (pair.size() != 2) {
      problems.push_back({where, "expected a pair of layer names"});
      continue;
    }
    for (const std::string& n : pair) {
      bool found = false;
      for (const std::string& l : layers) found = found || (!n.empty() && l == n);
      if (!found) problems.push_back({where, "no layer is named \"" + n + "\""});
    }
  }
}

void ProjectSettings::Apply() const {
  // Clears names and ignored pairs left by earlier settings, since the loops below only add to the
  // table.
  Layers::Reset();
  for (size_t i = 0; i < layers.size() && i < static_cast<size_t>(Layers::kCount); ++i)
    Layers::SetName(static_cast<int>(i), layers[i]);
  for (const auto& pair : ignoreCollisions)
    if (pair.size() == 2)
      Layers::SetCollides(Layers::ByName(pair[0]), Layers::ByName(pair[1]), false);
}

}  // namespace engine
