// checkpoint-detmath: the bits of the engine's elementary functions (engine/core/det_math.h) over the inputs of
// det_math_inputs.h, one line per function and precision (a digest of every result, then the first few), and the
// golden values held against their correctly rounded bits. The native and the browser builds must print the same
// (tests/web/replay_across_targets.test.mjs compares them); exits 1 if a golden value differs.
//
// Usage: checkpoint-detmath [--all] [--library]
//   --all      every input and result, to find where two builds part
//   --library  the C library's functions instead of the engine's (to see where two C libraries disagree)
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "det_math_inputs.h"

namespace {

std::uint64_t bitsOf(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

std::uint32_t bitsOf(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// FNV-1a over the results' bits, 64-bit words at a time.
struct Digest {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool all = false, library = false;
  for (int i = 1; i < argc; ++i) {
    all = all || std::strcmp(argv[i], "--all") == 0;
    library = library || std::strcmp(argv[i], "--library") == 0;
  }
  for (const det_inputs::Function& f : det_inputs::functions()) {
    const auto inputs = f.inputs(20000);
    for (int precision = 0; precision < 2; ++precision) {
      const bool isFloat = precision == 1;
      if (!isFloat && !f.det) continue;
      const auto one = library ? f.reference : f.det;
      const auto oneFloat = library ? f.referenceFloat : f.detFloat;
      Digest d;
      std::string first;
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto [a, b] = inputs[i];
        std::uint64_t r;
        if (isFloat) {
          r = bitsOf(oneFloat(float(a), float(b)));
        } else {
          r = bitsOf(one(a, b));
        }
        d.add(r);
        char hex[24];
        std::snprintf(hex, sizeof hex, isFloat ? "%08llx" : "%016llx", static_cast<unsigned long long>(r));
        if (i < 4) first += std::string(" ") + hex;
        if (all)
          std::printf("%s %s %a %a -> %s\n", f.name, isFloat ? "float" : "double", isFloat ? double(float(a)) : a,
                      isFloat ? double(float(b)) : b, hex);
      }
      std::printf("%s%s %s: %zu inputs, digest %016llx, first%s\n", library ? "std::" : "", f.name,
                  isFloat ? "float" : "double", inputs.size(), static_cast<unsigned long long>(d.h), first.c_str());
    }
  }
  if (library) return 0;
  int wrong = 0;
  for (const det_inputs::Golden& g : det_inputs::golden()) {
    const std::uint64_t got = det_inputs::evaluate(g);
    if (got != g.bits) {
      ++wrong;
      std::printf("golden %s(%a, %a) %s: %llx, expected %llx\n", g.name, g.a, g.b, g.isFloat ? "float" : "double",
                  static_cast<unsigned long long>(got), static_cast<unsigned long long>(g.bits));
    }
  }
  std::printf("golden values: %zu, %d differ\n", det_inputs::golden().size(), wrong);
  return wrong == 0 ? 0 : 1;
}
