// Easing curves for tweens: the usual families (in, out, in-out), named as game code and level data name them.
//
// Each maps progress t in [0, 1] to an eased fraction that starts at 0 and ends at 1; Back and Elastic overshoot
// on the way. The curves themselves are evaluated by the tween system (tween_system.cpp), which keeps the
// interpolation library out of every header that includes this one.
#pragma once

#include <string_view>

namespace engine {

// clang-format off
enum class Ease {
  Linear,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  QuartIn, QuartOut, QuartInOut,
  QuintIn, QuintOut, QuintInOut,
  SineIn, SineOut, SineInOut,
  ExpoIn, ExpoOut, ExpoInOut,
  CircIn, CircOut, CircInOut,
  BackIn, BackOut, BackInOut,
  ElasticIn, ElasticOut, ElasticInOut,
  BounceIn, BounceOut, BounceInOut,
};

// Every ease, in declaration order (for tables in tests and debug views).
inline constexpr Ease kAllEases[] = {
    Ease::Linear,
    Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut,
    Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut,
    Ease::QuartIn, Ease::QuartOut, Ease::QuartInOut,
    Ease::QuintIn, Ease::QuintOut, Ease::QuintInOut,
    Ease::SineIn, Ease::SineOut, Ease::SineInOut,
    Ease::ExpoIn, Ease::ExpoOut, Ease::ExpoInOut,
    Ease::CircIn, Ease::CircOut, Ease::CircInOut,
    Ease::BackIn, Ease::BackOut, Ease::BackInOut,
    Ease::ElasticIn, Ease::ElasticOut, Ease::ElasticInOut,
    Ease::BounceIn, Ease::BounceOut, Ease::BounceInOut,
};
// clang-format on

// "QuartOut", "BackInOut", ...
std::string_view easeName(Ease ease);

}  // namespace engine
