#!/usr/bin/env python3
"""Prints the constants of src/engine/core/det_math.cpp, worked out with mpmath to 1,400 bits, as C++ hex literals:
pi/2 in parts of 33 bits, pi and pi/2 and ln 2 as nearest double plus remainder, atan(j/8), the series'
coefficients, and 2/pi in 24-bit digits. Usage: tools/det-math-constants.py (needs python3-mpmath)."""
import mpmath as mp

mp.mp.prec = 1400


def hexd(v):
    return float(v).hex()


def leading(v, bits):
    """The leading `bits` significant bits of v (exactly a double)."""
    e = mp.floor(mp.log(abs(v), 2))
    scale = mp.mpf(2) ** (bits - 1 - e)
    return mp.floor(v * scale) / scale


def hi_lo(name, v):
    hi = mp.mpf(float(v))
    print(f"{name}Hi {hexd(hi)}  {name}Lo {hexd(v - hi)}")


pio2 = mp.pi / 2
p1 = leading(pio2, 33)
p2 = leading(pio2 - p1, 33)
p3 = leading(pio2 - p1 - p2, 33)
print("kPio2Part1..3, Tail", hexd(p1), hexd(p2), hexd(p3), hexd(pio2 - p1 - p2 - p3))
print("kTwoOverPi", hexd(2 / mp.pi))
hi_lo("kPi", mp.pi)
hi_lo("kPio2", pio2)
print("kPio4", hexd(mp.pi / 4), " k3Pio4", hexd(3 * mp.pi / 4))
print("kAtanHi/Lo", [(hexd(mp.mpf(float(mp.atan(mp.mpf(j) / 8)))),
                      hexd(mp.atan(mp.mpf(j) / 8) - mp.mpf(float(mp.atan(mp.mpf(j) / 8))))) for j in range(9)])
ln2 = mp.log(2)
h = leading(ln2, 42)
print("kLn2Hi", hexd(h), " kLn2Lo", hexd(ln2 - h))
print("kLn2", hexd(mp.mpf(float(ln2))), " kLn2Rest", hexd(ln2 - mp.mpf(float(ln2))))
print("kInvLn2", hexd(1 / ln2), " kSqrt2", hexd(mp.sqrt(2)))
print("kSinSeries", [hexd(mp.mpf((-1) ** n) / mp.factorial(2 * n + 1)) for n in range(1, 9)])
print("kCosSeries", [hexd(mp.mpf((-1) ** n) / mp.factorial(2 * n)) for n in range(2, 9)])
print("kAtanSeries", [hexd(mp.mpf((-1) ** n) / (2 * n + 1)) for n in range(1, 10)])
print("kExpSeries", [hexd(1 / mp.factorial(n)) for n in range(2, 14)])
print("kLogSeries", [hexd(mp.mpf(1) / (2 * n + 1)) for n in range(1, 12)])
t = 2 / mp.pi
print("kTwoOverPiDigits", ", ".join("0x%06x" % (int(mp.floor(t * mp.mpf(2) ** (24 * (j + 1)))) % (1 << 24))
                                    for j in range(52)))
