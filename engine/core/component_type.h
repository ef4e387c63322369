#pragma once
// What the engine knows about a component class: its content name, how to make one, which of
// the per-frame hooks it overrides (so the frame loop only calls those), and the operations that
// animation events and UI buttons may call on it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

// The argument an animation event or a button passes to an operation.
struct OperationArg {
  enum class Kind { None, Int, Float, String };
  Kind kind = Kind::None;
  int i = 0;
  float f = 0;
  std::string s;
};

struct Operation {
  std::string name;
  OperationArg::Kind argKind = OperationArg::Kind::None;
  std::function<void(Component&, const OperationArg&)> invoke;
};

// Passed to a component class's static `Operations(OperationList&)`.
class OperationList {
 public:
  template <class C>
  void Add(const char* name, void (C::*method)()) {
    ops_.push_back({name, OperationArg::Kind::None,
                    [method](Component& c, const OperationArg&) { (Cast<C>(c).*method)(); }});
  }
  template <class C>
  void Add(const char* name, void (C::*method)(int)) {
    ops_.push_back({name, OperationArg::Kind::Int,
                    [method](Component& c, const OperationArg& a) { (Cast<C>(c).*method)(a.i); }});
  }
  template <class C>
  void Add(const char* name, void (C::*method)(float)) {
    ops_.push_back({name, OperationArg::Kind::Float,
                    [method](Component& c, const OperationArg& a) { (Cast<C>(c).*method)(a.f); }});
  }
  template <class C>
  void Add(const char* name, void (C::*method)(bool)) {
    ops_.push_back({name, OperationArg::Kind::Int, [method](Component& c, const OperationArg& a) {
                      (Cast<C>(c).*method)(a.i != 0);
                    }});
  }
  template <class C>
  void Add(const char* name, void (C::*method)(const std::string&)) {
    ops_.push_back({name, OperationArg::Kind::String,
                    [method](Component& c, const OperationArg& a) { (Cast<C>(c).*method)(a.s); }});
  }
  std::vector<Operation>& Ops() { return ops_; }

 private:
  template <class C>
  static C& Cast(Component& c) {
    if constexpr (std::is_base_of_v<Component, C>) {
      return static_cast<C&>(c);
    } else {
      return dynamic_cast<C&>(c);
    }
  }
  std::vector<Operation> ops_;
};

// The per-frame hooks a component type may override. The world keeps one list per hook, so a
// frame calls only the components that have it.
enum class FrameHook : int { FrameUpdate, LateFrameUpdate, PhysicsStep };
inline constexpr int kFrameHookCount = 3;
static_assert(static_cast<int>(FrameHook::PhysicsStep) + 1 == kFrameHookCount);
// The hook's bit in ComponentType::hooks.
constexpr unsigned HookBit(FrameHook hook) {
  return 1u << static_cast<int>(hook);
}

struct ComponentType {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  unsigned hooks = 0;  // HookBit of each frame hook the type overrides
  // A type's Prepare(): see ComponentTypeOf.
  void (*prepare)(Component&) = nullptr;
  std::vector<Operation> operations;

  const Operation* FindOperation(std::string_view op) const {
    for (const Operation& o : operations)
      if (o.name == op) return &o;
    return nullptr;
  }
};

std::string DemangledName(const char* mangled);

template <class T>
ComponentType& ComponentTypeOf();

}  // namespace engine
