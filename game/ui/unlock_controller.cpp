/*
 * Shows what a win unlocks and brings in the next-level button. PlaceUnlockImages is the way in:
 * an onboarding scene starts the UnlockNewCat routine, which fills the display, lets the button
 * rise and then pulse, while other scenes hide the top bar and show the button directly. Either
 * way the line about the next level is set afterwards. The elements are found by child position in
 * OnCreate, and OnStart notes the button's resting place, which the rise depends on.
 */
#include "game/ui/unlock_controller.h"

#include <algorithm>
#include <string>

#include "engine/effects/particle_effect.h"
#include "engine/motion/tween.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/levels.h"

namespace game {

namespace {
// The child path below the UI root, or null when the layout lacks it.
engine::SceneObject* Under(engine::Transform& root, std::initializer_list<size_t> path) {
  // Each number picks a child of the element before it, so {3, 1} is child 1 of child 3. An empty
  // path gives the root's own object.
  engine::Transform* t = &root;
  for (size_t i : path) {
    if (i >= t->ChildCount()) return nullptr;
    t = &t->Child(i);
  }
  return &t->object();
}

template <class T>
T* ComponentUnder(engine::Transform& root, std::initializer_list<size_t> path) {
  engine::SceneObject* o = Under(root, path);
  // A missing element and a missing component both give null, and callers cannot tell which it
  // was.
  return o ? o->Get<T>() : nullptr;
}
}  // namespace

void UnlockController::Describe(engine::Fields& f) {
  f("UnlockImages", UnlockImages);
  f("UnlockBackgroundImages", UnlockBackgroundImages);
  f("_unlockPanel", _unlockPanel);
  f("NextLevelTexts", NextLevelTexts);
  f("_nextLevelText", _nextLevelText);
  f("hiddenWithTopBar", hiddenWithTopBar);
}

void UnlockController::Validate(engine::FieldProblems& problems) const {
  if (UnlockImages.size() < 2) problems.push_back({"UnlockImages", "needs at least 2 pictures"});
  if (UnlockBackgroundImages.size() < 2)
    problems.push_back({"UnlockBackgroundImages", "needs at least 2 pictures"});
}

void UnlockController::OnCreate() {
  engine::Transform& root = transform();
  // These paths mirror the layout under the UI root. Reordering children there makes them land on
  // other elements or on none; an element that is not found stays null, and its users skip it.
  NextButton = Under(root, {3, 1});
  CatUnlockBackground = ComponentUnder<engine::UIImage>(root, {3, 0, 1, 0});
  CatUnlockImage = ComponentUnder<engine::UIImage>(root, {3, 0, 1, 1});
  CatUnlockPercent = ComponentUnder<engine::UIImage>(root, {3, 0, 0, 1});
  CatUnlockText = ComponentUnder<engine::UIText>(root, {3, 0, 0, 2});
  LightParticle = ComponentUnder<engine::ParticleEffect>(root, {5, 0, 1});
}

// The button's position has to be read before any rise moves it: UnlockNewCat starts below this
// point and RiseButton ends on it.
void UnlockController::OnStart() {
  // UI elements are placed by their anchored position; that is the button's place to return to.
  if (NextButton)
    if (auto* rect = NextButton->Get<engine::UIRect>())
      _initialNextButtonPosition = rect->anchoredPosition;
  if (_unlockPanel) _unlockPanel->SetActive(false);
  if (_nextLevelText) {
    _nextLevelText->object().SetActive(false);
    // The win writes its "Next:" line here; the room for the longest is made now, not then.
    size_t longest = 0;
    for (const std::string& text : NextLevelTexts) longest = std::max(longest, text.size());
    _nextLevelText->text.reserve(longest);
  }
}

void UnlockController::PlaceUnlockImages() {
  int scene = engine::Scenes::ActiveIndex();
  if (IsOnboardingScene(scene)) {
    // The picture index counts from the first level scene, so that scene gives 0 and the one after
    // it 1.
    StartRoutine(UnlockNewCat(scene - kFirstLevelScene));
  } else {
    CloseUnlockPanels();
  }
  ShowWhatComesNext();
}

void UnlockController::ShowWhatComesNext() {
  engine::UIText* label = _nextLevelText.Get();
  if (!label) return;
  int level = engine::Scenes::ActiveIndex() - kFirstLevelScene;
  // The test for a negative level comes first, because the cast would turn -1 into a huge number.
  // An empty text counts as no line, so a level in the middle of the list can go without one.
  bool known = level >= 0 && static_cast<size_t>(level) < NextLevelTexts.size() &&
               !NextLevelTexts[static_cast<size_t>(level)].empty();
  if (known) label->SetText(NextLevelTexts[static_cast<size_t>(level)]);
  // Hides the label when there is no line, so no earlier text stays on show.
  label->object().SetActive(known);
}

void UnlockController::CloseUnlockPanels() {
  if (engine::SceneObject* hud = Under(transform(), {0, 0})) hud->SetActive(false);
  for (const auto& ref : hiddenWithTopBar)
    if (engine::SceneObject* o = ref.Get()) o->SetActive(false);
  // Here the button appears where it stands, with neither rise nor pulse.
  if (NextButton) NextButton->SetActive(true);
}

engine::Routine UnlockController::UnlockNewCat(int SpriteIndex) {
  // A negative index becomes a huge number here, fails the size checks below and leaves the
  // pictures as they are.
  size_t i = static_cast<size_t>(SpriteIndex);
  if (_unlockPanel) _unlockPanel->SetActive(true);
  if (CatUnlockBackground && i < UnlockBackgroundImages.size())
    CatUnlockBackground->SetPicture(UnlockBackgroundImages[i]);
  if (CatUnlockImage && i < UnlockImages.size()) CatUnlockImage->SetPicture(UnlockImages[i]);
  // Text and both fills are set to full at once; nothing counts up.
  if (CatUnlockText) CatUnlockText->SetText("%100");
  if (CatUnlockImage) CatUnlockImage->SetFillAmount(1);
  if (CatUnlockPercent) CatUnlockPercent->SetFillAmount(1);

  co_await engine::Wait::Seconds(0.5f);

  if (engine::SceneObject* button = NextButton.Get()) {
    if (auto* rect = button->Get<engine::UIRect>()) {
      // The button is moved 500 units down before it is activated, or it could be seen at its
      // final place before the rise.
      rect->anchoredPosition = _initialNextButtonPosition - engine::Vec2(0, kRiseDepth);
      button->SetActive(true);
      RiseButton(*rect);
    } else {
      button->SetActive(true);
    }
  }

  // The rise takes 0.3 seconds of this wait, so the light plays after the button has arrived.
  co_await engine::Wait::Seconds(0.75f);
  if (LightParticle) LightParticle->Play();
}

void UnlockController::RiseButton(engine::UIRect& rect) {
  // The tween outlives this call, so its callbacks hold references and test them before use.
  engine::Ref<engine::UIRect> target = &rect;
  engine::Tween::Vector2(
      rect, [target] { return target ? target->anchoredPosition : engine::Vec2(0); },
      [target](engine::Vec2 p) {
        if (target) target->anchoredPosition = p;
      },
      _initialNextButtonPosition, kRiseSeconds)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([self = engine::Ref<UnlockController>(this)] {
        if (self) self->StartNextButtonAnimation();
      });
}

void UnlockController::StartNextButtonAnimation() {
  engine::SceneObject* button = NextButton.Get();
  if (!button) return;
  engine::Transform& t = button->transform();
  // The present scale is the base of the pulse, so this must not be called while a pulse is
  // running, or a half-grown size would become the new base.
  engine::Vec3 s = t.LocalScale();
  // One round grows the button to 1.1 times its size and back in a second. It ends at the scale it
  // began with, so restarting the loop shows no jump.
  engine::Tween::Sequence()
      .Append(
          engine::Tween::Scale(t, s * kPulseScale, kPulseHalfSeconds).SetEase(engine::Ease::Linear))
      .Append(engine::Tween::Scale(t, s, kPulseHalfSeconds).SetEase(engine::Ease::Linear))
      .SetLoops(engine::kEndless, engine::LoopType::Restart);
}

}  // namespace game
