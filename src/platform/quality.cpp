// The quality table and the device's starting level.
#include "platform/quality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/application.h"

namespace platform {
namespace {

// From "Very Low" to "Ultra" (application.h). Levels 0 to 2 are the software renderer's; 3 is a full-resolution
// picture with no multisampling, 4 and 5 add the samples and, at 5, finer round shapes.
constexpr std::array<QualityProfile, Application::kQualityLevelCount> kProfiles{{
    {0.5f, 0, false, 0.5f, kDocumentTexels},
    {0.6667f, 0, true, 0.75f, kDocumentTexels},
    {0.8f, 0, true, 1.0f, 0},
    {1.0f, 0, true, 1.0f, 0},
    {1.0f, 2, true, 1.0f, 0},
    {1.0f, 4, true, 1.0f, 0},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// The model number after a maker's name ("adreno (tm) 306" -> 306, "adreno 619" -> 619), or -1.
int modelNumber(const std::string& s, std::string_view maker) {
  size_t i = s.find(maker);
  if (i == std::string::npos) return -1;
  i += maker.size();
  const auto skipSpaces = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '-')) ++i;
  };
  skipSpaces();
  if (s.compare(i, 4, "(tm)") == 0) i += 4;
  skipSpaces();
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
  return std::atoi(s.c_str() + i);
}

}  // namespace

const QualityProfile& qualityProfile(int level) {
  return kProfiles[size_t(std::clamp(level, 0, Application::kQualityLevelCount - 1))];
}

RendererClass classifyRenderer(std::string_view renderer) {
  const std::string r = lower(renderer);
  for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "swiftshader", "lavapipe", "software", "basic render"})
    if (has(r, cpu)) return RendererClass::Software;
  // GPUs whose fill rate a busy hall at full resolution with multisampling would overrun (phones of a few years
  // ago, single-board computers, the oldest laptop graphics still about).
  if (const int adreno = modelNumber(r, "adreno"); adreno >= 0 && adreno < 610) return RendererClass::SmallGpu;
  for (std::string_view small : {"mali-4", "mali-t6", "mali-t7", "mali-t8", "mali-g31", "mali-g51", "mali-g52",
                                 "powervr sgx", "powervr rogue ge8", "videocore", "v3d", "vc4", "vivante",
                                 "ulp geforce", "hd graphics 2000", "hd graphics 2500", "hd graphics 3000",
                                 "hd graphics 4000", "(byt)", "bay trail", "gma "})
    if (has(r, small)) return RendererClass::SmallGpu;
  if (r.find_first_not_of(" ") == std::string::npos || r == "webkit webgl" || r == "mozilla" ||
      r == "generic renderer")
    return RendererClass::Unknown;
  return RendererClass::Capable;
}

const char* rendererClassName(RendererClass c) {
  switch (c) {
    case RendererClass::Software: return "software renderer";
    case RendererClass::SmallGpu: return "small GPU";
    case RendererClass::Unknown: return "unknown GPU";
    case RendererClass::Capable: return "GPU";
  }
  return "GPU";
}

int defaultQualityLevel(std::string_view renderer, int drawableWidth, int drawableHeight, int cores) {
  const double pixels = double(std::max(drawableWidth, 1)) * double(std::max(drawableHeight, 1));
  // A little over the size, so that a window a few pixels larger than 1280x720 keeps that size's level.
  const auto upTo = [&](int w, int h) { return pixels <= double(w) * double(h) * 1.05; };
  if (cores <= 0) cores = int(std::thread::hardware_concurrency());
  switch (classifyRenderer(renderer)) {
    case RendererClass::Software:
      // SwiftShader (a browser's WebGL where there is no GPU) costs several times what Mesa's llvmpipe costs for the
      // same frame on the same cores, its shading of every pixel above all: in headless Chromium at 1280x720 on 15
      // quiet cores the busy hall held 60 frames a second at Low, 51-54 at Medium and 48-50 at High, where llvmpipe
      // holds 60 at High; on a busy machine everything drops (docs/performance.md). So two levels lower.
      if (has(lower(renderer), "swiftshader")) return cores >= 8 && upTo(1280, 720) ? 1 : 0;
      // A software renderer sets triangles up on one thread and fills pixels on all of them: at 1280x720 with
      // eight cores or more the full-resolution picture holds 60 frames a second (and draws cheaper than a
      // scaled one, which costs a copy), with fewer cores or a larger drawable a scaled pass is needed.
      if (cores >= 8) return upTo(1280, 720) ? 3 : upTo(1920, 1080) ? 1 : 0;
      return cores >= 4 && upTo(1280, 720) ? 1 : 0;
    case RendererClass::SmallGpu: return upTo(1280, 720) ? 3 : upTo(1920, 1080) ? 2 : 1;
    case RendererClass::Unknown: return 3;
    case RendererClass::Capable: return Application::kQualityLevelCount - 1;
  }
  return 3;
}

}  // namespace platform
