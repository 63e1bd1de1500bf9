// The tween system: slots of running tweens, each a tweeny curve over the three components of a vector, advanced
// by the frame loop.
//
// How tweeny is used here, and why: a tweeny segment's duration is a 16-bit count of abstract units and
// step(float) advances by a fraction of the whole tween, so neither can carry game seconds. Every curve is
// therefore one segment of kCurveUnits units, and each frame the system adds dt to its own elapsed seconds and
// seeks the curve to elapsed / duration. tweeny truncates the position inside a segment to whole units, which
// at 60000 units is a progress error below 2e-5: invisible, and far finer than a frame.
#include "engine/tween/tween_system.h"

// clang-format off
#include <cstdint>  // tweeny's headers use the fixed-width integers without including this themselves
#include <tweeny/tweeny.h>
// clang-format on

#include <cmath>
#include <vector>

#include "engine/core/det_math.h"
#include "engine/core/scene_object.h"

namespace engine {

// One line per ease: these switches read as the tables they are.
// clang-format off
std::string_view easeName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::QuadIn: return "QuadIn";
    case Ease::QuadOut: return "QuadOut";
    case Ease::QuadInOut: return "QuadInOut";
    case Ease::CubicIn: return "CubicIn";
    case Ease::CubicOut: return "CubicOut";
    case Ease::CubicInOut: return "CubicInOut";
    case Ease::QuartIn: return "QuartIn";
    case Ease::QuartOut: return "QuartOut";
    case Ease::QuartInOut: return "QuartInOut";
    case Ease::QuintIn: return "QuintIn";
    case Ease::QuintOut: return "QuintOut";
    case Ease::QuintInOut: return "QuintInOut";
    case Ease::SineIn: return "SineIn";
    case Ease::SineOut: return "SineOut";
    case Ease::SineInOut: return "SineInOut";
    case Ease::ExpoIn: return "ExpoIn";
    case Ease::ExpoOut: return "ExpoOut";
    case Ease::ExpoInOut: return "ExpoInOut";
    case Ease::CircIn: return "CircIn";
    case Ease::CircOut: return "CircOut";
    case Ease::CircInOut: return "CircInOut";
    case Ease::BackIn: return "BackIn";
    case Ease::BackOut: return "BackOut";
    case Ease::BackInOut: return "BackInOut";
    case Ease::ElasticIn: return "ElasticIn";
    case Ease::ElasticOut: return "ElasticOut";
    case Ease::ElasticInOut: return "ElasticInOut";
    case Ease::BounceIn: return "BounceIn";
    case Ease::BounceOut: return "BounceOut";
    case Ease::BounceInOut: return "BounceInOut";
  }
  return "?";
}
// clang-format on

namespace {

using Curve = tweeny::tween<float, float, float>;

constexpr std::uint16_t kCurveUnits = 60000;
// Frame times are sums of doubles: 15 frames of 1/60 s fall a hair short of 0.25 s. A tween counts as done within
// this much of its duration, so that it ends on the frame a person would expect.
constexpr double kDoneSlack = 1e-9;

// tweeny's bounce-in and bounce-in-out mirror bounce-out from zero rather than from the start value, so they
// are only right for tweens that start at 0 (a scale from 1 would jump). These are the mirrored curves proper.
float bounceOutFraction(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float bounceIn(float t, float a, float b) { return a + (b - a) * (1 - bounceOutFraction(1 - t)); }
float bounceInOut(float t, float a, float b) {
  const float f = t < 0.5f ? (1 - bounceOutFraction(1 - 2 * t)) / 2 : (1 + bounceOutFraction(2 * t - 1)) / 2;
  return a + (b - a) * f;
}

// The sine, exponential and elastic curves as tweeny draws them, on the engine's sin, cos and exp2 rather than
// the C library's, which round differently from one target to another (engine/core/det_math.h).
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kTwoPi = 6.28318530717958647692f;
float sineIn(float t, float a, float b) { return -(b - a) * det::cos(t * kHalfPi) + (b - a) + a; }
float sineOut(float t, float a, float b) { return (b - a) * det::sin(t * kHalfPi) + a; }
float sineInOut(float t, float a, float b) { return (-(b - a) / 2) * (det::cos(t * 2 * kHalfPi) - 1) + a; }
float expoIn(float t, float a, float b) { return (b - a) * det::exp2(10 * (t - 1)) + a; }
float expoOut(float t, float a, float b) { return (b - a) * (-det::exp2(-10 * t) + 1) + a; }
float expoInOut(float t, float a, float b) {
  t *= 2;
  if (t < 1) return ((b - a) / 2) * det::exp2(10 * (t - 1)) + a;
  return ((b - a) / 2) * (-det::exp2(-10 * (t - 1)) + 2) + a;
}
// Elastic: a sine of period p under an exponential envelope; the ends are pinned where the wobble is invisible.
float elasticIn(float t, float a, float b) {
  if (t <= 0.00001f) return a;
  if (t >= 0.999f) return b;
  constexpr float p = 0.3f, s = p / 4;
  t -= 1;
  return -((b - a) * det::exp2(10 * t) * det::sin((t - s) * kTwoPi / p)) + a;
}
float elasticOut(float t, float a, float b) {
  if (t <= 0.00001f) return a;
  if (t >= 0.999f) return b;
  constexpr float p = 0.3f, s = p / 4;
  return (b - a) * det::exp2(-10 * t) * det::sin((t - s) * kTwoPi / p) + b;
}
float elasticInOut(float t, float a, float b) {
  if (t <= 0.00001f) return a;
  if (t >= 0.999f) return b;
  constexpr float p = 0.3f * 1.5f, s = p / 4;
  t = t * 2 - 1;
  if (t < 0) return -0.5f * ((b - a) * det::exp2(10 * t) * det::sin((t - s) * kTwoPi / p)) + a;
  return (b - a) * det::exp2(-10 * t) * det::sin((t - s) * kTwoPi / p) * 0.5f + b;
}

template <class E>
Curve curveVia(Vec3 a, Vec3 b, E easing) {
  return tweeny::from(a.x, a.y, a.z).to(b.x, b.y, b.z).during(kCurveUnits).via(easing);
}

// clang-format off
Curve makeCurve(Vec3 a, Vec3 b, Ease ease) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return curveVia(a, b, E::linear);
    case Ease::QuadIn: return curveVia(a, b, E::quadraticIn);
    case Ease::QuadOut: return curveVia(a, b, E::quadraticOut);
    case Ease::QuadInOut: return curveVia(a, b, E::quadraticInOut);
    case Ease::CubicIn: return curveVia(a, b, E::cubicIn);
    case Ease::CubicOut: return curveVia(a, b, E::cubicOut);
    case Ease::CubicInOut: return curveVia(a, b, E::cubicInOut);
    case Ease::QuartIn: return curveVia(a, b, E::quarticIn);
    case Ease::QuartOut: return curveVia(a, b, E::quarticOut);
    case Ease::QuartInOut: return curveVia(a, b, E::quarticInOut);
    case Ease::QuintIn: return curveVia(a, b, E::quinticIn);
    case Ease::QuintOut: return curveVia(a, b, E::quinticOut);
    case Ease::QuintInOut: return curveVia(a, b, E::quinticInOut);
    case Ease::SineIn: return curveVia(a, b, &sineIn);
    case Ease::SineOut: return curveVia(a, b, &sineOut);
    case Ease::SineInOut: return curveVia(a, b, &sineInOut);
    case Ease::ExpoIn: return curveVia(a, b, &expoIn);
    case Ease::ExpoOut: return curveVia(a, b, &expoOut);
    case Ease::ExpoInOut: return curveVia(a, b, &expoInOut);
    case Ease::CircIn: return curveVia(a, b, E::circularIn);
    case Ease::CircOut: return curveVia(a, b, E::circularOut);
    case Ease::CircInOut: return curveVia(a, b, E::circularInOut);
    case Ease::BackIn: return curveVia(a, b, E::backIn);
    case Ease::BackOut: return curveVia(a, b, E::backOut);
    case Ease::BackInOut: return curveVia(a, b, E::backInOut);
    case Ease::ElasticIn: return curveVia(a, b, &elasticIn);
    case Ease::ElasticOut: return curveVia(a, b, &elasticOut);
    case Ease::ElasticInOut: return curveVia(a, b, &elasticInOut);
    case Ease::BounceIn: return curveVia(a, b, &bounceIn);
    case Ease::BounceOut: return curveVia(a, b, E::bounceOut);
    case Ease::BounceInOut: return curveVia(a, b, &bounceInOut);
  }
  ENGINE_ASSERT(false, "TweenSystem: unknown Ease value; add it to makeCurve");
  return {};
}
// clang-format on

}  // namespace

struct TweenSystem::Impl {
  struct Slot {
    Curve curve;
    Ref<SceneObject> target;
    Vec3 to;
    double seconds = 0;
    double elapsed = 0;
    std::uint32_t generation = 1;
    std::uint32_t runningIndex = 0;  // where this slot sits in `running` while it runs
    Property property = Property::LocalScale;
    bool running = false;
  };

  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;     // slot indices ready for reuse, the last one first
  std::vector<std::uint32_t> running;  // slot indices of running tweens, in no particular order

  Impl() { grow(kInitialCapacity); }

  void grow(std::size_t count) {
    const std::size_t old = slots.size();
    slots.resize(old + count);
    free.reserve(slots.size());
    running.reserve(slots.size());
    for (std::size_t i = old + count; i-- > old;) free.push_back(static_cast<std::uint32_t>(i));
  }

  const Slot* find(TweenId id) const {
    if (!id.valid() || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.running && s.generation == id.generation ? &s : nullptr;
  }

  void end(std::uint32_t index) {
    Slot& s = slots[index];
    // Swap-remove from the running list: order does not matter, since no tween reads another.
    const std::uint32_t at = s.runningIndex;
    running[at] = running.back();
    slots[running[at]].runningIndex = at;
    running.pop_back();
    s.running = false;
    s.target.reset();
    if (++s.generation == 0) s.generation = 1;
    free.push_back(index);
  }
};

TweenSystem::TweenSystem(World& world) : world_(&world), impl_(std::make_unique<Impl>()) {}

TweenSystem::~TweenSystem() = default;

namespace {

Vec3 read(const SceneObject& o, bool scale) { return scale ? o.localScale() : o.localPosition(); }

void write(SceneObject& o, bool scale, Vec3 v) {
  if (scale)
    o.setLocalScale(v);
  else
    o.setLocalPosition(v);
}

}  // namespace

TweenId TweenSystem::scaleTo(SceneObject& object, Vec3 to, double seconds, Ease ease) {
  return start(object, Property::LocalScale, to, seconds, ease);
}

TweenId TweenSystem::moveTo(SceneObject& object, Vec3 to, double seconds, Ease ease) {
  return start(object, Property::LocalPosition, to, seconds, ease);
}

TweenId TweenSystem::start(SceneObject& object, Property property, Vec3 to, double seconds, Ease ease) {
  ENGINE_ASSERT(std::isfinite(seconds) && seconds >= 0,
                "TweenSystem: a tween's duration must be a finite number of seconds, 0 or more");
  ENGINE_ASSERT(&object.world() == world_, "TweenSystem: the object belongs to another World; use that World's system");
  Impl& m = *impl_;
  // Replacement first, so that the new tween starts from wherever the old one left the value.
  for (std::size_t i = 0; i < m.running.size(); ++i) {
    const Impl::Slot& s = m.slots[m.running[i]];
    if (s.property == property && s.target.get() == &object) {
      m.end(m.running[i]);
      break;  // at most one tween per object and property is ever running
    }
  }
  const bool scale = property == Property::LocalScale;
  if (seconds == 0 || object.isDestroyed()) {
    if (!object.isDestroyed()) write(object, scale, to);
    return {};
  }
  if (m.free.empty()) m.grow(m.slots.size());
  const std::uint32_t index = m.free.back();
  m.free.pop_back();
  Impl::Slot& s = m.slots[index];
  s.curve = makeCurve(read(object, scale), to, ease);
  s.target = Ref<SceneObject>(object);
  s.to = to;
  s.seconds = seconds;
  s.elapsed = 0;
  s.property = property;
  s.running = true;
  s.runningIndex = static_cast<std::uint32_t>(m.running.size());
  m.running.push_back(index);
  return {index, s.generation};
}

void TweenSystem::kill(TweenId id) {
  if (impl_->find(id)) impl_->end(id.index);
}

void TweenSystem::killAll(const SceneObject& object) {
  Impl& m = *impl_;
  for (std::size_t i = m.running.size(); i-- > 0;)
    if (m.slots[m.running[i]].target.get() == &object) m.end(m.running[i]);
}

bool TweenSystem::isRunning(TweenId id) const { return impl_->find(id) != nullptr; }

std::size_t TweenSystem::runningCount() const { return impl_->running.size(); }

std::size_t TweenSystem::capacity() const { return impl_->slots.size(); }

void TweenSystem::frameUpdate(double dt) {
  Impl& m = *impl_;
  // Backwards, so that ending a tween (a swap-remove) never skips one that has not been advanced yet.
  for (std::size_t i = m.running.size(); i-- > 0;) {
    const std::uint32_t index = m.running[i];
    Impl::Slot& s = m.slots[index];
    SceneObject* o = s.target.get();
    if (!o || o->isDestroyed()) {
      m.end(index);
      continue;
    }
    if (!o->activeInHierarchy()) continue;  // paused: see the header
    s.elapsed += dt;
    const bool scale = s.property == Property::LocalScale;
    if (s.elapsed >= s.seconds - kDoneSlack) {
      write(*o, scale, s.to);
      m.end(index);
      continue;
    }
    const auto& v = s.curve.seek(static_cast<float>(s.elapsed / s.seconds), true);
    write(*o, scale, {v[0], v[1], v[2]});
  }
}

}  // namespace engine
