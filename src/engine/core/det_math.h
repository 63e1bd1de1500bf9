// The engine's own elementary functions, for everything the game's state depends on (poses, facings, easing
// curves, the scenery's swing, the canvas's scale, the camera's rays): the same bits on every target.
//
// Why: the C libraries disagree in the last bit. The desktop build's glibc and the browser build's libm round
// sin, cos, tan, atan2, exp and the rest differently for some inputs, and one bit in a passenger's facing is a
// different pose a few seconds later, so a recording made on one would not replay on the other. These are built
// from + - * / and sqrt, which IEEE 754 rounds the same everywhere (with multiply-add fusing off, as the build
// sets it), and integer arithmetic, in double: the angle reduced by a three-part pi/2 (Cody and Waite's scheme),
// short Taylor series on small intervals (atan through a table of atan(j/8)), exp and log through the exponent.
//
// Accuracy, measured against glibc by tests/engine/core/det_math_test.cpp (100,000 inputs a function): the double
// forms are within 1 ulp of glibc's (sin, cos, atan, atan2, exp, exp2), 2 (tan, asin, acos, log) or 3 (log2); the
// float forms (computed in double, rounded once) are glibc's double result rounded to float on every input tried,
// which is the correctly rounded float but for a true value within a hair of a midpoint. Beyond 2^20 pi/2 (1.6
// million radians) sin, cos and tan reduce through the digits of 2/pi (to 127 bits, Payne and Hanek's way) and stay
// within 4 ulp. Special values (NaN, infinities, signed zeros, the domain edges) come out as the C library's do.
//
// The renderer's meshes and platform code and the synthesized sounds may keep the std:: functions: nothing a replay
// checks reads them (tests/engine/core/det_math_test.cpp holds everything else to that).
#pragma once

namespace engine::det {

double sin(double x);
double cos(double x);
// sin(x) and cos(x) from one reduction, each the same bits as sin(x) and cos(x) alone.
void sincos(double x, double& s, double& c);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double exp2(double x);
double log(double x);
double log2(double x);

// Computed in double and rounded to float once.
float sin(float x);
float cos(float x);
void sincos(float x, float& s, float& c);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float exp2(float x);
float log(float x);
float log2(float x);
// sqrt(x * x + y * y) without overflow or underflow for any two floats (the squares are exact in double).
float hypot(float x, float y);

}  // namespace engine::det
