/*
 * Resolves type names to their registered entries in one process-wide registry, giving null for
 * unknown names.
 */
#include "engine/core/registry.h"

namespace engine {

Registry& Registry::Global() {
  static Registry registry;
  return registry;
}

const ComponentType* Registry::FindComponent(std::string_view name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second;
}

const AssetType* Registry::FindAsset(std::string_view name) const {
  auto it = assets_.find(name);
  // Map entries don't move, so later additions leave this pointer valid.
  return it == assets_.end() ? nullptr : &it->second;
}

}  // namespace engine
