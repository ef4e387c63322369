#pragma once
// The component and asset types that content may name. Each engine module and the game
// register theirs once at start-up (RegisterXxxTypes(Registry&)).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/component.h"

namespace engine {

struct AssetType {
  std::string name;
  std::unique_ptr<Asset> (*create)() = nullptr;
};

class Registry {
 public:
  static Registry& Global();

  template <class T>
  void AddComponent(const std::string& name) {
    ComponentType& t = ComponentTypeOf<T>();
    t.name = name;
    components_[name] = &t;
  }
  template <class T>
  void AddAsset(const std::string& name) {
    assets_[name] =
        AssetType{name, []() -> std::unique_ptr<Asset> { return std::make_unique<T>(); }};
  }

  const ComponentType* FindComponent(std::string_view name) const;
  const AssetType* FindAsset(std::string_view name) const;
  const std::map<std::string, const ComponentType*, std::less<>>& Components() const {
    return components_;
  }

 private:
  std::map<std::string, const ComponentType*, std::less<>> components_;
  std::map<std::string, AssetType, std::less<>> assets_;
};

}  // namespace engine
