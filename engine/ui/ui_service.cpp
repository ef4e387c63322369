#include "engine/ui/ui_service.h"

#include "engine/effects/particle_effect.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/live_list.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace engine {

// What a layout read of each outermost element's tree: every object it walked (and those above
// the tree, whose transforms place it too) with its transform's stamp and, for an element, its
// fields as the layout left them; every image and button on an element, with the flags that
// decide whether it catches the pointer. A tree none of whose reads changed since, in a world
// whose structure did not change (nothing switched on or off, added, removed or moved in the
// hierarchy), would be laid out to the same result writing nothing, so it is not walked: the
// layout of a quiet frame reads these lists instead of the tree.
struct UiLayoutRecord {
  struct Watched {
    const Transform* transform = nullptr;
    uint64_t stamp = 0;
    UIRect* rect = nullptr;  // null for an object with no element
    Vec2 anchorMin{0, 0}, anchorMax{0, 0}, pivot{0, 0}, size{0, 0}, anchoredPosition{0, 0};
    bool clipChildren = false;
    int drawOrder = 0;
    // Where this object's part of the tree ends (the entries are in walking order), and the
    // entry of the nearest element above it, whose rectangle it is laid out in (kNone: the
    // canvas, or an object above the tree).
    size_t subtreeEnd = 0;
    size_t rectAbove = kNone;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Part {
    const Component* component = nullptr;
    const UIImage* image = nullptr;  // null for a button
    bool enabled = false;
    bool catches = false;
  };
  struct Tree {
    // The objects above the outermost element first, then its own entry at `rootAt`.
    size_t watchBegin = 0, rootAt = 0, watchEnd = 0;
    size_t partBegin = 0, partEnd = 0;
    // The tree's slots in the catcher list, and how many of them are in use.
    size_t catchBegin = 0, catchSlots = 0, catchCount = 0;
  };
  std::vector<Watched> watched;
  std::vector<Part> parts;
  std::vector<Tree> trees;
  bool valid = false;
  uint64_t structureStamp = 0;
  Vec2 canvasSize{0, 0};
  float canvasScale = 0;

  // Where the walk writes: appended (a whole layout) or over one tree's own entries.
  bool append = true;
  size_t watchAt = 0, watchEnd = 0, partAt = 0, partEnd = 0, catchAt = 0, catchEnd = 0;
  size_t rects = 0;
  bool overflow = false;
  // Rewriting a tree whose catchers stand: its parts and catchers are left as they are.
  bool keepCatchers = false;

  template <class T>
  void Put(std::vector<T>& list, size_t& at, size_t end, const T& entry) {
    if (append) {
      list.push_back(entry);
      ++at;
    } else if (at < end) {
      list[at++] = entry;
    } else {
      overflow = true;
    }
  }
};

namespace {

// The same bits (an exact float compare would take -0 for 0).
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The space children are laid out in: local point q sits on screen at origin + ax q.x + ay q.y.
struct Frame {
  Vec2 origin{0, 0};
  Vec2 ax{1, 0}, ay{0, 1};
  Vec2 localMin{0, 0}, localSize{0, 0};
  bool clipped = false;
  ScreenRect clip;
};

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  ScreenRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);
  return r;
}

// Solves a * x + b * y = v for (x, y); zero when the axes are degenerate (a zero scale).
Vec2 Solve(const Vec2& a, const Vec2& b, const Vec2& v) {
  float det = a.x * b.y - a.y * b.x;
  if (std::abs(det) < 1e-12f) return {0, 0};
  return {(v.x * b.y - v.y * b.x) / det, (a.x * v.y - a.y * v.x) / det};
}

// The rotation about z of a UI object's local rotation, in degrees.
float ZDegrees(const Quat& q) {
  Vec3 x = q * Vec3(1, 0, 0);
  return std::atan2(x.y, x.x) * kRadToDeg;
}

Color Tint(const Color& c, const Color& t) {
  return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

class Builder {
 public:
  Builder(DrawList* out, std::vector<Ref<UIRect>>& catchers, UiLayoutRecord& record)
      : out_(out), catchers_(catchers), record_(record) {}

  // The objects above an outermost element: their transforms place it too.
  void WatchAncestors(SceneObject& o) {
    for (SceneObject* up = o.parent(); up; up = up->parent()) Watch(*up, nullptr);
  }

  void Visit(SceneObject& o, const Frame& parent) { Visit(o, o.Get<UIRect>(), parent); }

  // `r` is the object's element (its first UIRect), or null.
  void Visit(SceneObject& o, UIRect* r, const Frame& parent) {
    if (!o.ActiveInHierarchy()) return;
    Frame f = parent;
    const size_t me = record_.watchAt;
    if (r) {
      f = Place(o, *r, parent);
      Watch(o, r);
      Emit(o, *r);
      if (out_) EmitParticles(o, f);
    } else {
      Watch(o, nullptr);
      if (out_) {
        // A drawable with no rectangle places itself (the joystick follows the finger).
        for (size_t i = 0; i < o.ComponentCount(); ++i)
          if (auto* d = ComponentCast<UIDrawable>(&o.ComponentAt(i));
              d && o.ComponentAt(i).enabled())
            d->AddDrawItems(nullptr, *out_);
        EmitParticles(o, f);
      }
    }
    const size_t above = rectAbove_;
    if (r) rectAbove_ = me;
    VisitChildren(o, f);
    rectAbove_ = above;
    if (!record_.overflow && me < record_.watched.size())
      record_.watched[me].subtreeEnd = record_.watchAt;
  }

  // The element above the objects visited next (kNone: the canvas).
  void SetRectAbove(size_t entry) { rectAbove_ = entry; }

  // The frame a recorded element's children are laid out in, from its last layout.
  static Frame ChildFrame(const UIRect& r) {
    Frame parent;
    parent.clipped = r.LastLayout().clipped;
    parent.clip = r.LastLayout().clip;
    return FrameOf(r, parent);
  }

 private:
  void VisitChildren(SceneObject& o, const Frame& f) {
    Transform& t = o.transform();
    // Children in their draw order: most trees have none but 0, and walk in child order. Only
    // the active children count (the others draw nothing, in any order), and the elements of
    // the first few are kept for their visits: a layout adds, removes and switches nothing.
    constexpr size_t kKept = 32;
    UIRect* kept[kKept];
    const size_t count = t.ChildCount();
    auto rectOf = [&](size_t i) -> UIRect* {
      return i < kKept ? kept[i] : t.Child(i).object().Get<UIRect>();
    };
    int lo = 0, hi = 0;
    for (size_t i = 0; i < count; ++i) {
      SceneObject& child = t.Child(i).object();
      UIRect* cr = child.ActiveInHierarchy() ? child.Get<UIRect>() : nullptr;
      if (i < kKept) kept[i] = cr;
      if (!child.ActiveInHierarchy()) continue;
      int order = cr ? cr->drawOrder : 0;
      lo = std::min(lo, order);
      hi = std::max(hi, order);
    }
    if (lo == hi) {
      for (size_t i = 0; i < count; ++i) Visit(t.Child(i).object(), rectOf(i), f);
      return;
    }
    // Each order present, lowest first, without sorting (or allocating) anything.
    for (long order = lo; order <= hi;) {
      long next = static_cast<long>(hi) + 1;
      for (size_t i = 0; i < count; ++i) {
        SceneObject& child = t.Child(i).object();
        if (!child.ActiveInHierarchy()) continue;
        UIRect* cr = rectOf(i);
        int own = cr ? cr->drawOrder : 0;
        if (own == order) Visit(child, cr, f);
        if (own > order && own < next) next = own;
      }
      order = next;
    }
  }

 public:
  // Loose drawables (with no element anywhere above them) place themselves: the walk stops at
  // the first element, whose tree is visited in the outermost elements' order.
  void VisitLoose(SceneObject& o) {
    if (!o.ActiveInHierarchy() || o.Get<UIRect>()) return;
    if (out_) {
      for (size_t i = 0; i < o.ComponentCount(); ++i)
        if (auto* d = ComponentCast<UIDrawable>(&o.ComponentAt(i)); d && o.ComponentAt(i).enabled())
          d->AddDrawItems(nullptr, *out_);
    }
    Transform& t = o.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) VisitLoose(t.Child(i).object());
  }

  // An effect in the UI lives in screen pixels, as the elements' transforms do: a round dot per
  // particle, where the particle is, as wide as its size.
  void EmitParticles(SceneObject& o, const Frame& f) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      auto* pe = ComponentCast<ParticleEffect>(&o.ComponentAt(i));
      if (!pe || !pe->enabled()) continue;
      for (const Particle& p : pe->Particles()) {
        if (p.color.a <= 0.001f || p.size <= 0) continue;
        DrawItem d;
        Vec2 at(p.position.x, p.position.y);
        d.rect = {at - Vec2(p.size * 0.5f), at + Vec2(p.size * 0.5f)};
        d.pivot = at;
        d.color = p.color;
        d.picture = "circle";
        d.clipped = f.clipped;
        d.clip = f.clip;
        d.source = &o;
        out_->items.push_back(std::move(d));
      }
    }
  }

 private:
  // The inputs of a Place, the transform's hierarchy stamp aside, as they stand.
  static std::array<float, 33> InputsOf(const Transform& t, const UIRect& r, const Frame& parent) {
    const UIRect::Layout& L = r.LastLayout();
    const Vec3 at = t.LocalPosition();
    return {parent.origin.x,
            parent.origin.y,
            parent.ax.x,
            parent.ax.y,
            parent.ay.x,
            parent.ay.y,
            parent.localMin.x,
            parent.localMin.y,
            parent.localSize.x,
            parent.localSize.y,
            parent.clipped ? 1.f : 0.f,
            parent.clip.min.x,
            parent.clip.min.y,
            parent.clip.max.x,
            parent.clip.max.y,
            r.anchorMin.x,
            r.anchorMin.y,
            r.anchorMax.x,
            r.anchorMax.y,
            r.pivot.x,
            r.pivot.y,
            r.size.x,
            r.size.y,
            r.anchoredPosition.x,
            r.anchoredPosition.y,
            r.clipChildren ? 1.f : 0.f,
            L.transformSynced ? 1.f : 0.f,
            L.syncedLocalPosition.x,
            L.syncedLocalPosition.y,
            L.syncedLocalPosition.z,
            at.x,
            at.y,
            at.z};
  }

  Frame Place(SceneObject& o, UIRect& r, const Frame& parent) {
    // The same inputs bit for bit, and no transform from this one up touched since a layout
    // that left the transform where it was: that layout's result stands, and working it out
    // again would give the same numbers and write nothing.
    UIRect::LayoutInputs& memo = r.MutableLayoutInputs();
    const uint64_t stamp = o.transform().HierarchyStamp();
    const std::array<float, 33> inputs = InputsOf(o.transform(), r, parent);
    if (memo.valid && memo.stamp == stamp &&
        std::memcmp(memo.values.data(), inputs.data(), sizeof(float) * inputs.size()) == 0)
      return FrameOf(r, parent);
    bool moved = false;
    Vec2 aMin = parent.localMin + parent.localSize * r.anchorMin;
    Vec2 aMax = parent.localMin + parent.localSize * r.anchorMax;
    Vec2 size = (aMax - aMin) + r.size;
    Vec2 anchorLocal = aMin + (aMax - aMin) * r.pivot;

    UIRect::Layout& L = r.MutableLayout();
    L.parentAxisX = parent.ax;
    L.parentAxisY = parent.ay;
    L.anchorPoint = parent.origin + parent.ax * anchorLocal.x + parent.ay * anchorLocal.y;
    Transform& t = o.transform();
    // The parent's matrix once for the reads and the write below (each would walk the chain):
    // the same sums as Transform::Position and SetPosition.
    SceneObject* up = o.parent();
    const Mat4 parentWorld = up ? up->transform().LocalToWorld() : Mat4(1);
    auto position = [&] {
      return up ? Vec3(parentWorld * Vec4(t.LocalPosition(), 1)) : t.LocalPosition();
    };
    if (L.transformSynced && t.LocalPosition() != L.syncedLocalPosition) {
      // Game code placed the element through its transform: that is where its pivot goes.
      Vec3 w = position();
      r.anchoredPosition = Solve(parent.ax, parent.ay, Vec2(w.x, w.y) - L.anchorPoint);
    }
    Vec2 pivotLocal = anchorLocal + r.anchoredPosition;
    L.pivot = parent.origin + parent.ax * pivotLocal.x + parent.ay * pivotLocal.y;
    Vec3 now = position();
    if (now.x != L.pivot.x || now.y != L.pivot.y) {
      moved = true;
      Vec3 target(L.pivot, now.z);
      t.SetLocalPosition(up ? Vec3(glm::inverse(parentWorld) * Vec4(target, 1)) : target);
    }
    L.syncedLocalPosition = t.LocalPosition();
    L.transformSynced = true;

    float angle = ZDegrees(o.transform().LocalRotation()) * kDegToRad;
    Vec3 scale = o.transform().LocalScale();
    float c = std::cos(angle), s = std::sin(angle);
    L.axisX = (parent.ax * c + parent.ay * s) * scale.x;
    L.axisY = (parent.ay * c - parent.ax * s) * scale.y;
    L.rotation = std::atan2(L.axisX.y, L.axisX.x) * kRadToDeg;
    L.localSize = size;
    L.localMin = -size * r.pivot;
    Vec2 extent(glm::length(L.axisX) * size.x, glm::length(L.axisY) * size.y);
    L.rect = {L.pivot - extent * r.pivot, L.pivot + extent * (Vec2(1) - r.pivot)};
    L.clipped = parent.clipped;
    L.clip = parent.clip;

    // A layout that moved the transform is not known to be settled: the next one checks that
    // the transform now reads back where it was put.
    memo.valid = !moved;
    memo.stamp = o.transform().HierarchyStamp();
    memo.values = InputsOf(o.transform(), r, parent);
    return FrameOf(r, parent);
  }

  // The frame an element's children are laid out in, from its layout.
  static Frame FrameOf(const UIRect& r, const Frame& parent) {
    const UIRect::Layout& L = r.LastLayout();
    const Vec2 size = L.localSize;
    Frame f;
    f.origin = L.pivot;
    f.ax = L.axisX;
    f.ay = L.axisY;
    f.localMin = L.localMin;
    f.localSize = size;
    f.clipped = parent.clipped;
    f.clip = parent.clip;
    if (r.clipChildren) {
      ScreenRect own = Bounds(L);
      f.clip = parent.clipped ? Intersect(parent.clip, own) : own;
      f.clipped = true;
    }
    return f;
  }

  static ScreenRect Bounds(const UIRect::Layout& L) {
    Vec2 lo = L.localMin, hi = L.localMin + L.localSize;
    Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
    ScreenRect b{Vec2(1e30f), Vec2(-1e30f)};
    for (const Vec2& q : corners) {
      Vec2 p = L.pivot + L.axisX * q.x + L.axisY * q.y;
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
    return b;
  }

  DrawItem Base(SceneObject& o, const UIRect& r) const {
    const UIRect::Layout& L = r.LastLayout();
    DrawItem d;
    d.rect = L.rect;
    d.pivot = L.pivot;
    d.rotationDegrees = L.rotation;
    d.clipped = L.clipped;
    d.clip = L.clip;
    d.source = &o;
    return d;
  }

  void Emit(SceneObject& o, UIRect& r) {
    if (!out_ && record_.keepCatchers) return;
    if (!out_) {
      // A layout alone only lists what catches the pointer: an enabled image that catches it,
      // or an enabled button with no image of its own.
      UIImage* catcher = nullptr;
      bool image = false;
      UIButton* own = nullptr;
      for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component& c = o.ComponentAt(i);
        if (auto* img = ComponentCast<UIImage>(&c)) {
          WatchPart(c, img);
          image = true;
          if (c.enabled() && img->catchesPointer && !catcher) catcher = img;
        } else if (auto* button = ComponentCast<UIButton>(&c)) {
          WatchPart(c, nullptr);
          if (!own) own = button;
        }
      }
      if (catcher || (own && own->enabled() && !image)) Catch(r);
      return;
    }
    // The tint of a switched-off button only matters to drawing.
    UIButton* button = out_ ? o.GetInParent<UIButton>() : nullptr;
    bool dimmed = button && !button->interactable;
    UIImage* catcher = nullptr;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      Component& c = o.ComponentAt(i);
      if (auto* img = ComponentCast<UIImage>(&c))
        WatchPart(c, img);
      else if (ComponentCast<UIButton>(&c))
        WatchPart(c, nullptr);
      if (!c.enabled()) continue;
      if (auto* img = ComponentCast<UIImage>(&c)) {
        if (img->catchesPointer && !catcher) catcher = img;
        if (!out_) continue;
        DrawItem d = Base(o, r);
        d.color = dimmed ? Tint(img->color, button->disabledTint) : img->color;
        d.picture = img->picture;
        d.fillMethod = img->fillMethod;
        d.fillAmount = std::isfinite(img->fillAmount) ? std::clamp(img->fillAmount, 0.f, 1.f) : 0;
        out_->items.push_back(std::move(d));
      } else if (auto* txt = ComponentCast<UIText>(&c)) {
        if (!out_) continue;
        DrawItem d = Base(o, r);
        d.kind = DrawItem::Kind::Text;
        d.color = txt->color;
        d.text = txt->text;
        d.fontSize = txt->fontSize * glm::length(r.LastLayout().axisY);
        d.align = txt->alignment;
        out_->items.push_back(std::move(d));
      } else if (auto* drawable = ComponentCast<UIDrawable>(&c)) {
        if (out_) drawable->AddDrawItems(&r, *out_);
      }
    }
    // A button with no image of its own still takes taps over its rectangle.
    UIButton* own = o.Get<UIButton>();
    bool buttonCatches = own && own->enabled() && !o.Get<UIImage>();
    if (catcher || buttonCatches) Catch(r);
  }

  void Watch(SceneObject& o, UIRect* r) {
    UiLayoutRecord::Watched w;
    w.transform = &o.transform();
    w.stamp = o.transform().OwnStamp();
    w.rect = r;
    w.rectAbove = rectAbove_;
    if (r) {
      w.anchorMin = r->anchorMin;
      w.anchorMax = r->anchorMax;
      w.pivot = r->pivot;
      w.size = r->size;
      w.anchoredPosition = r->anchoredPosition;
      w.clipChildren = r->clipChildren;
      w.drawOrder = r->drawOrder;
      ++record_.rects;
    }
    record_.Put(record_.watched, record_.watchAt, record_.watchEnd, w);
  }

  void WatchPart(const Component& c, const UIImage* image) {
    UiLayoutRecord::Part p{&c, image, c.enabled(), image && image->catchesPointer};
    record_.Put(record_.parts, record_.partAt, record_.partEnd, p);
  }

  void Catch(UIRect& r) {
    if (record_.append) {
      catchers_.push_back(Ref<UIRect>(r));
      ++record_.catchAt;
    } else if (record_.catchAt < record_.catchEnd) {
      catchers_[record_.catchAt++] = Ref<UIRect>(r);
    } else {
      record_.overflow = true;
    }
  }

  DrawList* out_;
  std::vector<Ref<UIRect>>& catchers_;
  UiLayoutRecord& record_;
  size_t rectAbove_ = UiLayoutRecord::kNone;
};

}  // namespace

UiService::UiService(World& world) : world_(world), record_(std::make_unique<UiLayoutRecord>()) {
  // As many catchers, objects and parts as a UI of a few hundred elements shows at once, from
  // the start: a panel first opened in the middle of play does not grow the lists.
  catchers_.reserve(512);
  record_->watched.reserve(1024);
  record_->parts.reserve(1024);
  record_->trees.reserve(128);
}

UiService::~UiService() = default;

void UiService::SetScreenSize(Vec2 pixels) {
  screen_ = glm::max(pixels, Vec2(1, 1));
}

float UiService::CanvasScale() const {
  return std::min(screen_.x / kReferenceResolution.x, screen_.y / kReferenceResolution.y);
}

Vec2 UiService::CanvasSize() const {
  return screen_ / CanvasScale();
}

static Frame CanvasFrame(Vec2 canvasSize, float scale) {
  Frame root;
  root.ax = {scale, 0};
  root.ay = {0, scale};
  root.localSize = canvasSize;
  return root;
}

// Lays out every outermost element's tree, and records what it read.
static void Run(World& world, const std::vector<UIRect*>& outermost, Vec2 canvasSize, float scale,
                DrawList* out, std::vector<Ref<UIRect>>& catchers, UiLayoutRecord& record) {
  catchers.clear();
  record.watched.clear();
  record.parts.clear();
  record.trees.clear();
  record.append = true;
  record.overflow = false;
  record.watchAt = record.partAt = record.catchAt = 0;
  Builder b(out, catchers, record);
  Frame root = CanvasFrame(canvasSize, scale);
  if (out)
    for (const auto& r : world.Roots()) b.VisitLoose(*r);
  for (UIRect* r : outermost) {
    UiLayoutRecord::Tree tree;
    tree.watchBegin = record.watched.size();
    tree.partBegin = record.parts.size();
    tree.catchBegin = catchers.size();
    record.rects = 0;
    b.WatchAncestors(r->object());
    tree.rootAt = record.watched.size();
    b.Visit(r->object(), root);
    tree.watchEnd = record.watched.size();
    tree.partEnd = record.parts.size();
    tree.catchCount = catchers.size() - tree.catchBegin;
    // A slot for each element, as many as a later layout of the same tree could fill.
    tree.catchSlots = std::max(record.rects, tree.catchCount);
    catchers.resize(tree.catchBegin + tree.catchSlots);
    record.trees.push_back(tree);
  }
  record.valid = true;
  record.structureStamp = world.StructureStamp();
  record.canvasSize = canvasSize;
  record.canvasScale = scale;
}

// Nothing the last layout of the tree read has changed since.
// How an entry stands against what the last layout read.
enum class Change { None, Moved, Reordered };

static inline Change ChangeOf(const UiLayoutRecord::Watched& w) {
  if (w.transform->OwnStamp() != w.stamp) return Change::Moved;
  const UIRect* r = w.rect;
  if (!r) return Change::None;
  // Its siblings are walked in another order: the entries after it no longer line up.
  if (r->drawOrder != w.drawOrder) return Change::Reordered;
  // A layout that moved the element, or a placement since, is checked by the next layout.
  if (!r->LastLayoutInputs().valid) return Change::Moved;
  if (!Same(r->anchorMin, w.anchorMin) || !Same(r->anchorMax, w.anchorMax) ||
      !Same(r->pivot, w.pivot) || !Same(r->size, w.size) ||
      !Same(r->anchoredPosition, w.anchoredPosition) || r->clipChildren != w.clipChildren)
    return Change::Moved;
  return Change::None;
}

// Nor did anything that decides which of its elements catch the pointer.
static bool CatchersStand(const UiLayoutRecord& record, const UiLayoutRecord::Tree& tree) {
  for (size_t i = tree.partBegin; i < tree.partEnd; ++i) {
    const UiLayoutRecord::Part& p = record.parts[i];
    if (p.component->enabled() != p.enabled) return false;
    if (p.image && p.image->catchesPointer != p.catches) return false;
  }
  return true;
}

// Lays out again the parts of the trees where something changed since the recorded layout, each
// over its own entries; false when one of them no longer fits them (then all are laid out
// afresh). Where an element moved, its part of the tree is laid out again from the rectangle it
// sits in; the rest stands as it was.
static bool RunChanged(const std::vector<UIRect*>& outermost, Vec2 canvasSize, float scale,
                       std::vector<Ref<UIRect>>& catchers, UiLayoutRecord& record) {
  if (record.trees.size() != outermost.size()) return false;
  Builder b(nullptr, catchers, record);
  const Frame root = CanvasFrame(canvasSize, scale);
  record.append = false;
  // Lays out again the entries from `at` to `end`, the part of the tree under one object.
  auto relayout = [&](SceneObject& o, UIRect* r, const Frame& frame, size_t above, size_t at,
                      size_t end) {
    record.overflow = false;
    record.watchAt = at;
    record.watchEnd = end;
    record.rects = 0;
    b.SetRectAbove(above);
    b.Visit(o, r, frame);
    b.SetRectAbove(UiLayoutRecord::kNone);
    return !record.overflow && record.watchAt == end;
  };
  for (size_t i = 0; i < outermost.size(); ++i) {
    UiLayoutRecord::Tree& tree = record.trees[i];
    SceneObject& top = outermost[i]->object();
    // First what changed, before anything is laid out again: a tree is laid out again as a
    // whole when an object above it moved, and its catchers are listed anew when a flag that
    // decides them changed or siblings are to be walked in another order (which is the order
    // the catchers are listed in, and that of the entries after them).
    bool relist = !CatchersStand(record, tree);
    bool whole = relist;
    // The entries that moved, in walking order, for the second step.
    constexpr size_t kMovedKept = 16;
    size_t moved[kMovedKept];
    size_t movedCount = 0;
    for (size_t at = tree.watchBegin; at < tree.watchEnd && !relist; ++at) {
      const Change change = ChangeOf(record.watched[at]);
      if (change == Change::None) continue;
      if (change == Change::Reordered)
        relist = whole = true;
      else if (at < tree.rootAt || movedCount == kMovedKept)
        whole = true;
      else
        moved[movedCount++] = at;
    }
    // Elements that only moved catch the pointer as they did: their catchers stay as listed.
    record.keepCatchers = !relist;
    if (whole) {
      record.partAt = tree.partBegin;
      record.partEnd = tree.partEnd;
      record.catchAt = tree.catchBegin;
      record.catchEnd = tree.catchBegin + tree.catchSlots;
      record.overflow = false;
      record.watchAt = tree.watchBegin;
      record.watchEnd = tree.watchEnd;
      b.WatchAncestors(top);
      const bool fits =
          relayout(top, outermost[i], root, UiLayoutRecord::kNone, tree.rootAt, tree.watchEnd);
      record.keepCatchers = false;
      if (!fits) return false;
      if (relist) {
        if (record.partAt != tree.partEnd) return false;
        tree.catchCount = record.catchAt - tree.catchBegin;
      }
      continue;
    }
    // Each moved entry's part of the tree, but for those inside a part laid out already.
    size_t done = tree.rootAt;
    for (size_t k = 0; k < movedCount; ++k) {
      const size_t at = moved[k];
      if (at < done) continue;
      const UiLayoutRecord::Watched w = record.watched[at];
      const Frame frame = w.rectAbove == UiLayoutRecord::kNone
                              ? root
                              : Builder::ChildFrame(*record.watched[w.rectAbove].rect);
      if (!relayout(w.transform->object(), w.rect, frame, w.rectAbove, at, w.subtreeEnd)) {
        record.keepCatchers = false;
        return false;
      }
      done = w.subtreeEnd;
    }
    record.keepCatchers = false;
  }
  return true;
}

namespace {

bool UnderAnotherRect(const SceneObject& o) {
  for (const Transform* t = o.transform().Parent(); t; t = t->Parent())
    if (t->object().Get<UIRect>()) return true;
  return false;
}

}  // namespace

void UiService::Layout() {
  // Laid out every frame in a scene that may hold hundreds of objects with no UI at all, so
  // only the trees under the listed elements are walked: the outermost elements, in hierarchy
  // order, each in the whole canvas, which is what a walk of the whole scene would find.
  const bool collected = CollectOutermost();
  UiLayoutRecord& record = *record_;
  const Vec2 canvasSize = CanvasSize();
  const float scale = CanvasScale();
  if (!collected && record.valid && record.structureStamp == world_.StructureStamp() &&
      Same(record.canvasSize, canvasSize) && Same(record.canvasScale, scale) &&
      RunChanged(rootRects_, canvasSize, scale, catchers_, record))
    return;
  Run(world_, rootRects_, canvasSize, scale, nullptr, catchers_, record);
}

bool UiService::CollectOutermost() {
  // The same list as last time while nothing in the world was switched on or off, added,
  // removed or moved, and no outermost element changed its draw order.
  if (rootsValid_ && rootsStamp_ == world_.StructureStamp()) {
    bool same = true;
    for (size_t i = 0; i < rootRects_.size() && same; ++i)
      same = rootRects_[i]->drawOrder == rootOrders_[i];
    if (same) return false;
  }
  rootsValid_ = true;
  rootsStamp_ = world_.StructureStamp();
  rootOrders_.clear();
  rootRects_.clear();
  auto* rects = world_.FindService<LiveList<UIRect>>();
  if (!rects) return true;
  rects->Collect(rootRects_, [](const UIRect& r) {
    return r.object().ActiveInHierarchy() && !UnderAnotherRect(r.object());
  });
  // Hierarchy moves since the list last sorted itself would otherwise reorder the draw order.
  // An insertion sort: stable like std::stable_sort but with no buffer from the heap each frame,
  // and quick on a short list that is nearly always in order already.
  auto before = [this](UIRect* a, UIRect* b) {
    if (a->drawOrder != b->drawOrder) return a->drawOrder < b->drawOrder;
    return BeforeInHierarchy(world_, a->object(), b->object());
  };
  for (size_t i = 1; i < rootRects_.size(); ++i) {
    UIRect* r = rootRects_[i];
    size_t j = i;
    for (; j > 0 && before(r, rootRects_[j - 1]); --j) rootRects_[j] = rootRects_[j - 1];
    rootRects_[j] = r;
  }
  for (UIRect* r : rootRects_) rootOrders_.push_back(r->drawOrder);
  return true;
}

const DrawList& UiService::BuildDrawList() {
  list_.items.clear();
  list_.screenSize = screen_;
  list_.canvasScale = CanvasScale();
  CollectOutermost();
  Run(world_, rootRects_, CanvasSize(), CanvasScale(), &list_, catchers_, *record_);
  return list_;
}

SceneObject* UiService::HitTest(Vec2 screenPoint) {
  Layout();
  for (auto tree = record_->trees.rbegin(); tree != record_->trees.rend(); ++tree)
    for (size_t i = tree->catchCount; i-- > 0;)
      if (UIRect* r = catchers_[tree->catchBegin + i].Get(); r && r->Contains(screenPoint))
        return &r->object();
  return nullptr;
}

UIButton* UiService::ButtonAt(Vec2 screenPoint) {
  SceneObject* hit = HitTest(screenPoint);
  if (!hit) return nullptr;
  UIButton* b = hit->GetInParent<UIButton>();
  return b && b->enabled() ? b : nullptr;
}

float Screen::Width() {
  World* w = World::Current();
  UiService* ui = w ? w->FindService<UiService>() : nullptr;
  return ui ? ui->ScreenSize().x : kReferenceResolution.x;
}

float Screen::Height() {
  World* w = World::Current();
  UiService* ui = w ? w->FindService<UiService>() : nullptr;
  return ui ? ui->ScreenSize().y : kReferenceResolution.y;
}

}  // namespace engine
