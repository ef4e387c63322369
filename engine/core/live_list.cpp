/*
 * Decides which of two objects a depth-first walk meets first: the deeper one climbs to the
 * other's depth, then both climb until they are siblings. LiveList sorts with it.
 */
#include "engine/core/live_list.h"

#include "engine/core/world.h"

namespace engine {

namespace {

int Depth(const SceneObject& o) {
  int d = 0;
  for (const Transform* t = o.transform().Parent(); t; t = t->Parent()) ++d;
  return d;
}

const SceneObject* Up(const SceneObject& o) {
  const Transform* p = o.transform().Parent();
  return p ? &p->object() : nullptr;
}

size_t RootIndex(const World& world, const SceneObject& root) {
  const auto& roots = world.Roots();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i].get() == &root) return i;
  return roots.size();
}

}  // namespace

bool BeforeInHierarchy(const World& world, const SceneObject& a, const SceneObject& b) {
  // An object never precedes itself, as a strict ordering needs.
  if (&a == &b) return false;
  const SceneObject* x = &a;
  const SceneObject* y = &b;
  int dx = Depth(a), dy = Depth(b);
  while (dx > dy) {
    x = Up(*x);
    --dx;
  }
  while (dy > dx) {
    y = Up(*y);
    --dy;
  }
  // One is an ancestor of the other: the ancestor comes first.
  if (x == y) return Depth(a) < Depth(b);
  // Two roots also stop here, both parents being null; their order then comes from the world's
  // root list.
  while (Up(*x) != Up(*y)) {
    x = Up(*x);
    y = Up(*y);
  }
  if (!Up(*x)) return RootIndex(world, *x) < RootIndex(world, *y);
  return x->transform().SiblingIndex() < y->transform().SiblingIndex();
}

}  // namespace engine
