#pragma once
// Events that live as data assets: the content makes one asset, the components that must react
// register with it, and whoever holds the asset raises it. Publisher and listeners share only
// the asset, so either side can be swapped in the content without touching the other.
//
// The asset outlives every world (the content library owns it), so a listener must unregister
// before it goes: ObserverEventListener does that in its disable hook.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace kit::observer {

template <class T>
class IGameEventListener {
 public:
  virtual ~IGameEventListener() = default;
  virtual void OnEventRaised(T item) = 0;
};

template <class T>
class ObserverBaseEvent : public engine::Asset {
 public:
  const std::vector<IGameEventListener<T>*>& eventListeners() const { return eventListeners_; }

  void RegisterListener(IGameEventListener<T>* listener) {
    if (!listener) return;
    if (std::find(eventListeners_.begin(), eventListeners_.end(), listener) !=
        eventListeners_.end())
      return;
    eventListeners_.push_back(listener);
  }

  void UnregisterListener(IGameEventListener<T>* listener) {
    auto it = std::find(eventListeners_.begin(), eventListeners_.end(), listener);
    if (it != eventListeners_.end()) eventListeners_.erase(it);
  }

  // The last registered hears it first. Walking down means a listener that unregisters itself
  // only moves the ones after it, which have already been called; none is skipped.
  void Raise(T item) {
    for (size_t i = eventListeners_.size(); i-- > 0;) {
      if (i >= eventListeners_.size()) continue;  // a listener removed more than itself
      eventListeners_[i]->OnEventRaised(item);
    }
  }

 private:
  std::vector<IGameEventListener<T>*> eventListeners_;
};

// The argument of events that carry nothing.
struct Void {};

class VoidEvent : public ObserverBaseEvent<Void> {
 public:
  void Raise() { ObserverBaseEvent<Void>::Raise(Void{}); }
  using ObserverBaseEvent<Void>::Raise;
};
class GameObjectEvent : public ObserverBaseEvent<engine::SceneObject*> {};
class IntEvent : public ObserverBaseEvent<int> {};
class StringEvent : public ObserverBaseEvent<std::string> {};

// A component that hears one event asset while it is enabled. What it does on a raise is the
// subclass's: OnEventRaised stays abstract.
template <class T, class E>
class ObserverEventListener : public engine::Component, public IGameEventListener<T> {
 public:
  E* GameEvent() const { return gameEvent; }

  void Describe(engine::Fields& f) override { f("gameEvent", gameEvent); }
  void OnEnable() override {
    if (gameEvent) gameEvent->RegisterListener(this);
  }
  void OnDisable() override {
    if (gameEvent) gameEvent->UnregisterListener(this);
  }

 private:
  E* gameEvent = nullptr;
};

}  // namespace kit::observer
