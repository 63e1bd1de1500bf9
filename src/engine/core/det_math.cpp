#include "engine/core/det_math.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

// Every constant is written out in hex so that no compiler's decimal conversion or constant folding stands
// between the source and the bits; tools/det-math-constants.py derives them (to 300 bits) from pi, ln 2 and the
// series' coefficients. The order of every sum and product below is the order evaluated: nothing may reassociate
// or fuse them (the build passes -ffp-contract=off everywhere), or the bits would differ between targets again.

namespace engine::det {

namespace {

// pi/2 in three parts of 33 significant bits each and what is left: k * part is exact for |k| < 2^20.
constexpr double kPio2Part1 = 0x1.921fb54400000p+0;
constexpr double kPio2Part2 = 0x1.0b4611a600000p-34;
constexpr double kPio2Part3 = 0x1.3198a2e000000p-69;
constexpr double kPio2Part3Tail = 0x1.b839a252049c1p-104;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi, pi/2, pi/4, 3pi/4 as the nearest double, and for pi and pi/2 what the nearest double misses.
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double k3Pio4 = 0x1.2d97c7f3321d2p+1;
// Below this |x| the three-part reduction is exact (k < 2^20).
constexpr double kReducedExactly = 0x1p20 * 0x1.921fb54442d18p+0;

// atan(j / 8) for j = 0..8, nearest double and remainder.
constexpr double kAtanHi[9] = {0x0.0p+0,
                               0x1.fd5ba9aac2f6ep-4,
                               0x1.f5b75f92c80ddp-3,
                               0x1.6f61941e4def1p-2,
                               0x1.dac670561bb4fp-2,
                               0x1.1e00babdefeb4p-1,
                               0x1.4978fa3269ee1p-1,
                               0x1.700a7c5784634p-1,
                               0x1.921fb54442d18p-1};
constexpr double kAtanLo[9] = {0x0.0p+0,
                               -0x1.cd37686760c17p-59,
                               0x1.8ab6e3cf7afbdp-57,
                               -0x1.c63aae6f6e918p-56,
                               0x1.a2b7f222f65e2p-56,
                               -0x1.928df287a668fp-58,
                               0x1.2419a87f2a458p-56,
                               -0x1.8c34d25aadef6p-56,
                               0x1.1a62633145c07p-55};

// ln 2 with 42 significant bits (k * kLn2Hi is exact for every exponent k of a double) and the rest; the nearest
// double to ln 2 and its remainder; 1 / ln 2; sqrt 2.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLn2Rest = 0x1.abc9e3b39803fp-56;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

// The series' coefficients, lowest power first: sin and cos (+-1/n!), atan (+-1/(2n+1)), e^r (1/n! from n = 2) and
// atanh (1/(2n+1)).
constexpr double kSinSeries[] = {-0x1.5555555555555p-3,  0x1.1111111111111p-7,   -0x1.a01a01a01a01ap-13,
                                 0x1.71de3a556c734p-19,  -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                                 -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49};
constexpr double kCosSeries[] = {0x1.5555555555555p-5,   -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16,
                                 -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,  -0x1.93974a8c07c9dp-37,
                                 0x1.ae7f3e733b81fp-45};
constexpr double kAtanSeries[] = {-0x1.5555555555555p-2, 0x1.999999999999ap-3,  -0x1.2492492492492p-3,
                                  0x1.c71c71c71c71cp-4,  -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4,
                                  -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,  -0x1.af286bca1af28p-5};
constexpr double kExpSeries[] = {0x1.0000000000000p-1,  0x1.5555555555555p-3,  0x1.5555555555555p-5,
                                 0x1.1111111111111p-7,  0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13,
                                 0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19, 0x1.27e4fb7789f5cp-22,
                                 0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33};
constexpr double kLogSeries[] = {0x1.5555555555555p-2, 0x1.999999999999ap-3, 0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
                                 0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
                                 0x1.af286bca1af28p-5, 0x1.8618618618618p-5, 0x1.642c8590b2164p-5};

// c[0] + z * (c[1] + z * (c[2] + ...)), in that order.
template <std::size_t N>
double horner(double z, const double (&c)[N]) {
  double p = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) p = c[i] + z * p;
  return p;
}

double bitsToDouble(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::uint64_t doubleToBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// 2^k for a normal exponent k (-1022..1023).
double pow2(int k) { return bitsToDouble(std::uint64_t(k + 1023) << 52); }

// p * 2^k for p in [0.5, 2] and k from about -1100 to 1100, with one rounding at most (into the subnormals).
double scaled(double p, int k) {
  if (k > 1023) return p * pow2(1023) * pow2(k - 1023);
  if (k < -1021) return p * pow2(k + 1000) * pow2(-1000);
  return p * pow2(k);
}

// a * b = hi + lo exactly (Dekker's product on Veltkamp's halves: nothing but exact multiplies and differences).
void exactProduct(double a, double b, double& hi, double& lo) {
  const auto halves = [](double v, double& h, double& l) {
    const double c = 0x1p27 * v + v;  // 2^27 + 1 times v
    h = c - (c - v);
    l = v - h;
  };
  double ah, al, bh, bl;
  halves(a, ah, al);
  halves(b, bh, bl);
  hi = a * b;
  lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// sin(r) and cos(r) for |r| <= pi/4 (a little more after reduction): the Taylor series to r^17 and r^16, whose
// first omitted terms are below 2^-60 of the result there.
// r + rlo is the angle; rlo, below r's last bit, enters through the derivative.
double sinKernel(double r, double rlo) {
  const double z = r * r;
  const double p = horner(z, kSinSeries);
  return r + (r * z * p + rlo * (1.0 - 0.5 * z));
}

double cosKernel(double r, double rlo) {
  const double z = r * r;
  const double p = horner(z, kCosSeries);
  const double half = 0.5 * z;
  const double w = 1.0 - half;
  // (1 - w) - half is exactly what rounding w lost.
  return w + (((1.0 - w) - half) + (z * z * p - r * rlo));
}

// 2/pi in 24-bit digits, 2/pi = sum of kTwoOverPiDigits[j] * 2^(-24 (j + 1)): enough for the largest double.
constexpr std::uint32_t kTwoOverPiDigits[] = {
    0xa2f983, 0x6e4e44, 0x1529fc, 0x2757d1, 0xf534dd, 0xc0db62, 0x95993c, 0x439041, 0xfe5163, 0xabdebb, 0xc561b7,
    0x246e3a, 0x424dd2, 0xe00649, 0x2eea09, 0xd1921c, 0xfe1deb, 0x1cb129, 0xa73ee8, 0x8235f5, 0x2ebb44, 0x84e99c,
    0x7026b4, 0x5f7e41, 0x3991d6, 0x398353, 0x39f49c, 0x845f8b, 0xbdf928, 0x3b1ff8, 0x97ffde, 0x05980f, 0xef2f11,
    0x8b5a0a, 0x6d1f6d, 0x367ecf, 0x27cb09, 0xb74f46, 0x3f669e, 0x5fea2d, 0x7527ba, 0xc7ebe5, 0xf17b3d, 0x0739f7,
    0x8a5292, 0xea6bfb, 0x5fb11f, 0x8d5d08, 0x560330, 0x46fc7b, 0x6babf0, 0xcfbc20};

// x - k * pi/2 for |x| beyond what the three-part pi/2 reduces exactly: x * 2/pi mod 4 in 127-bit fixed point,
// from the digits of 2/pi that matter at x's exponent (the earlier ones make multiples of 4, the later ones fall
// below the point). x = (m0 2^48 + m1 2^24 + m2) 2^e, each digit product exact in 64 bits.
double reduceHuge(double x, int& quadrant) {
  __extension__ using Wide = unsigned __int128;
  const std::uint64_t bits = doubleToBits(std::fabs(x));
  const int e = int(bits >> 52) - 1075;
  const std::uint64_t m = (bits & 0x000fffffffffffffull) | 0x0010000000000000ull;
  const std::uint64_t digits[3] = {m >> 48, (m >> 24) & 0xffffff, m & 0xffffff};
  constexpr int kPoint = 125;  // the fixed point's fraction bits; bits 125 and 126 are the quadrant
  Wide sum = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < int(std::size(kTwoOverPiDigits)); ++j) {
      const int shift = e + 24 * (1 - i - j) + kPoint;  // where digit i times digit j lands
      if (shift >= kPoint + 2) continue;                // a multiple of 4
      const Wide product = Wide(digits[i] * kTwoOverPiDigits[j]);
      if (shift >= 0) {
        sum += product << shift;
      } else if (shift > -64) {
        sum += product >> -shift;
      }
    }
  }
  const Wide mask = (Wide(1) << (kPoint + 2)) - 1;
  sum &= mask;
  int q = int(sum >> kPoint);
  Wide fraction = sum & ((Wide(1) << kPoint) - 1);
  double sign = 1.0;
  if (fraction >> (kPoint - 1)) {  // past half a quadrant: from the next one, backwards
    q = (q + 1) & 3;
    fraction = (Wide(1) << kPoint) - fraction;
    sign = -1.0;
  }
  const double f = sign * (double(std::uint64_t(fraction >> 64)) * 0x1p64 + double(std::uint64_t(fraction))) * 0x1p-125;
  double r = f * kPio2Hi + f * kPio2Lo;
  if (std::signbit(x)) {
    q = (4 - q) & 3;
    r = -r;
  }
  quadrant = q;
  return r;
}

// a + b = sum + error exactly (Knuth's two-sum).
double twoSum(double a, double b, double& error) {
  const double sum = a + b;
  const double bb = sum - a;
  error = (a - (sum - bb)) + (b - bb);
  return sum;
}

// x - k * pi/2 = r + rlo for the k nearest x / (pi/2), and k's residue mod 4. The differences are kept to about
// 100 bits: near a multiple of pi/2, r is small and tan(x) is about 1/r.
double reduce(double x, int& quadrant, double& rlo) {
  rlo = 0.0;
  if (std::fabs(x) <= kPio4) {
    quadrant = 0;
    return x;
  }
  if (std::fabs(x) >= kReducedExactly) return reduceHuge(x, quadrant);
  const double k = std::nearbyint(x * kTwoOverPi);
  quadrant = int(std::int64_t(k) & 3);  // two's complement: -1 & 3 is 3
  double e1, e2;
  const double r1 = twoSum(x - k * kPio2Part1, -(k * kPio2Part2), e1);  // x - k * part1 and the products are exact
  const double r2 = twoSum(r1, -(k * kPio2Part3), e2);
  const double tail = (e1 + e2) - k * kPio2Part3Tail;
  const double r = r2 + tail;
  rlo = (r2 - r) + tail;
  return r;
}

// atan(u) for |u| <= 1/8: the series to u^19, whose first omitted term is below 2^-64 of the result.
double atanKernel(double u) {
  const double z = u * u;
  const double p = horner(z, kAtanSeries);
  return u + u * z * p;
}

// atan(t) for t in [0, 1]: below 1/8 by the series, above by atan(c) + atan((t - c) / (1 + t c)) with c the
// nearest eighth, which leaves |u| <= 1/16 and a result of at least atan(1/8) for u's rounding to hide in.
double atanUnit(double t) {
  if (t < 0.125) return atanKernel(t);
  const int j = int(t * 8.0 + 0.5);
  const double c = double(j) * 0.125;
  const double u = (t - c) / (1.0 + t * c);  // t - c is exact
  return kAtanHi[j] + (kAtanLo[j] + atanKernel(u));
}

// e^r - 1 - r for |r| <= ln2 / 2 (r^2 times the series to r^11; the first omitted term is below 2^-57).
double expTail(double r) {
  const double p = horner(r, kExpSeries);
  return r * r * p;
}

// e^(r + rlo) for |r| <= ln2 / 2 and rlo a correction below r's last bit: 1 + r is summed with what it rounds
// away kept, so that the result is within a hair over half an ulp.
double expUnit(double r, double rlo) {
  const double s = 1.0 + r;
  const double lost = (1.0 - s) + r;  // exact, as |r| < 1
  return s + (lost + (rlo + rlo * r + expTail(r)));
}

// ln(m) for m in [sqrt2 / 2, sqrt2]: 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172, the series to s^23.
double logUnit(double m) {
  const double f = m - 1.0;  // exact
  const double d = m + 1.0;
  const double lost = m - (d - 1.0);  // what rounding m + 1 lost (both subtractions exact)
  const double s0 = f / d;
  const double s = s0 - s0 * (lost / d);
  const double z = s * s;
  const double p = horner(z, kLogSeries);
  const double t = 2.0 * s;
  return t + t * z * p;
}

// x = m * 2^e with m in [sqrt2 / 2, sqrt2], for a finite x > 0.
double split(double x, int& e) {
  std::uint64_t bits = doubleToBits(x);
  int exponent = int(bits >> 52) & 0x7ff;
  int extra = 0;
  if (exponent == 0) {  // subnormal: make it normal first
    bits = doubleToBits(x * 0x1p54);
    exponent = int(bits >> 52) & 0x7ff;
    extra = -54;
  }
  e = exponent - 1023 + extra;
  double m = bitsToDouble((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
  if (m > kSqrt2) {
    m *= 0.5;
    ++e;
  }
  return m;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < 0x1p-26) return x;  // x^3 / 6 is below half an ulp of x
  int q;
  double rlo;
  const double r = reduce(x, q, rlo);
  switch (q) {
    case 0:
      return sinKernel(r, rlo);
    case 1:
      return cosKernel(r, rlo);
    case 2:
      return -sinKernel(r, rlo);
    default:
      return -cosKernel(r, rlo);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < 0x1p-27) return 1.0;
  int q;
  double rlo;
  const double r = reduce(x, q, rlo);
  switch (q) {
    case 0:
      return cosKernel(r, rlo);
    case 1:
      return -sinKernel(r, rlo);
    case 2:
      return -cosKernel(r, rlo);
    default:
      return sinKernel(r, rlo);
  }
}

void sincos(double x, double& s, double& c) {
  if (!std::isfinite(x)) {
    s = c = x - x;
    return;
  }
  if (std::fabs(x) < 0x1p-27) {
    s = x;
    c = 1.0;
    return;
  }
  int q;
  double rlo;
  const double r = reduce(x, q, rlo);
  const double sr = sinKernel(r, rlo), cr = cosKernel(r, rlo);
  switch (q) {
    case 0:
      s = sr, c = cr;
      break;
    case 1:
      s = cr, c = -sr;
      break;
    case 2:
      s = -sr, c = -cr;
      break;
    default:
      s = -cr, c = sr;
      break;
  }
}

double tan(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < 0x1p-27) return x;
  int q;
  double rlo;
  const double r = reduce(x, q, rlo);
  const double s = sinKernel(r, rlo), c = cosKernel(r, rlo);
  const double num = (q & 1) ? -c : s, den = (q & 1) ? s : c;
  // The quotient with its rounding taken back out: num - t * den, exactly, over den.
  const double t = num / den;
  double hi, lo;
  exactProduct(t, den, hi, lo);
  return t + ((num - hi) - lo) / den;
}

double atan(double x) {
  if (std::isnan(x)) return x + x;
  const double t = std::fabs(x);
  const double a = t <= 1.0 ? atanUnit(t) : (kPio2Hi - (atanUnit(1.0 / t) - kPio2Lo));
  return std::signbit(x) ? -a : a;
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (y == 0.0) {
    if (x > 0.0 || (x == 0.0 && !std::signbit(x))) return y;
    return std::copysign(kPiHi, y);
  }
  if (x == 0.0) return std::copysign(kPio2Hi, y);
  if (std::isinf(x)) {
    if (std::isinf(y)) return std::copysign(x > 0.0 ? kPio4 : k3Pio4, y);
    return x > 0.0 ? std::copysign(0.0, y) : std::copysign(kPiHi, y);
  }
  if (std::isinf(y)) return std::copysign(kPio2Hi, y);
  const double ax = std::fabs(x), ay = std::fabs(y);
  double a = ay <= ax ? atanUnit(ay / ax) : (kPio2Hi - (atanUnit(ax / ay) - kPio2Lo));
  if (x < 0.0) a = (kPiHi - a) + kPiLo;
  return std::signbit(y) ? -a : a;
}

double asin(double x) {
  if (std::fabs(x) > 1.0) return kNaN;
  return atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
  if (std::fabs(x) > 1.0) return kNaN;
  return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double exp(double x) {
  if (std::isnan(x)) return x + x;
  if (x > 0x1.62e42fefa39efp+9) return kInf;  // ln(DBL_MAX)
  if (x < -0x1.74910d52d3052p+9) return 0.0;  // ln(2^-1075): rounds to zero below
  if (std::fabs(x) < 0x1p-54) return 1.0 + x;
  const double k = std::nearbyint(x * kInvLn2);
  const double hi = x - k * kLn2Hi;  // exact
  const double lo = -(k * kLn2Lo);
  const double r = hi + lo;
  return scaled(expUnit(r, (hi - r) + lo), int(k));
}

double exp2(double x) {
  if (std::isnan(x)) return x + x;
  if (x >= 1024.0) return kInf;
  if (x < -1080.0) return 0.0;
  const double k = std::nearbyint(x);
  const double f = x - k;  // exact
  double hi, lo;
  exactProduct(f, kLn2, hi, lo);
  lo += f * kLn2Rest;
  const double r = hi + lo;
  return scaled(expUnit(r, (hi - r) + lo), int(k));
}

double log(double x) {
  if (std::isnan(x)) return x + x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInf;
  if (std::isinf(x)) return x;
  int e;
  const double m = split(x, e);
  const double de = double(e);
  return de * kLn2Hi + (de * kLn2Lo + logUnit(m));  // e * kLn2Hi is exact
}

double log2(double x) {
  if (std::isnan(x)) return x + x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInf;
  if (std::isinf(x)) return x;
  int e;
  const double m = split(x, e);
  return double(e) + logUnit(m) * kInvLn2;  // a power of two comes out exactly
}

float sin(float x) { return float(sin(double(x))); }
float cos(float x) { return float(cos(double(x))); }
void sincos(float x, float& s, float& c) {
  double ds, dc;
  sincos(double(x), ds, dc);
  s = float(ds);
  c = float(dc);
}
float tan(float x) { return float(tan(double(x))); }
float asin(float x) { return float(asin(double(x))); }
float acos(float x) { return float(acos(double(x))); }
float atan(float x) { return float(atan(double(x))); }
float atan2(float y, float x) { return float(atan2(double(y), double(x))); }
float exp(float x) { return float(exp(double(x))); }
float exp2(float x) { return float(exp2(double(x))); }
float log(float x) { return float(log(double(x))); }
float log2(float x) { return float(log2(double(x))); }

float hypot(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
  const double dx = x, dy = y;
  return float(std::sqrt(dx * dx + dy * dy));
}

}  // namespace engine::det
