// The quality table both screen targets draw by, and the level a device starts at, told from its GL renderer
// string and its drawable's size.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

#include "platform/application.h"
#include "platform/quality.h"

namespace platform {
namespace {

constexpr int kLevels = Application::kQualityLevelCount;

// From "Very Low" to "Ultra" every level gives at least what the one below gives, in every respect, so that a
// player who picks a higher level never loses anything on the way; and no level reduces a document's print.
TEST(QualityTable, EachLevelGivesAtLeastWhatTheLevelBelowGives) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const QualityProfile& q = qualityProfile(level);
    EXPECT_GT(q.renderScale, 0.0f);
    EXPECT_LE(q.renderScale, 1.0f);
    EXPECT_TRUE(q.samples == 0 || q.samples == 2 || q.samples == 4) << q.samples;
    EXPECT_TRUE(q.sceneTextureLimit == 0 || q.sceneTextureLimit >= kDocumentTexels) << q.sceneTextureLimit;
    if (level == 0) continue;
    const QualityProfile& below = qualityProfile(level - 1);
    EXPECT_GE(q.renderScale, below.renderScale);
    EXPECT_GE(q.samples, below.samples);
    EXPECT_GE(q.blobShadows, below.blobShadows);
    EXPECT_GE(q.roundDetail, below.roundDetail);
    const auto limit = [](const QualityProfile& p) { return p.sceneTextureLimit == 0 ? 1 << 30 : p.sceneTextureLimit; };
    EXPECT_GE(limit(q), limit(below));
  }
  // The two ends differ in everything the levels trade.
  const QualityProfile& lowest = qualityProfile(0);
  const QualityProfile& highest = qualityProfile(kLevels - 1);
  EXPECT_LT(lowest.renderScale, 1.0f);
  EXPECT_EQ(highest.renderScale, 1.0f);
  EXPECT_EQ(lowest.samples, 0);
  EXPECT_EQ(highest.samples, 4);
  EXPECT_FALSE(lowest.blobShadows);
  EXPECT_TRUE(highest.blobShadows);
  EXPECT_LT(lowest.roundDetail, highest.roundDetail);
  EXPECT_NE(lowest.sceneTextureLimit, 0);
  EXPECT_EQ(highest.sceneTextureLimit, 0);
  // The settings screen's three choices (levels 5, 3 and 0) are three different pictures.
  EXPECT_NE(qualityProfile(5), qualityProfile(3));
  EXPECT_NE(qualityProfile(3), qualityProfile(0));
}

TEST(QualityTable, LevelsOutsideTheTableAreTheNearestEnd) {
  EXPECT_EQ(qualityProfile(-1), qualityProfile(0));
  EXPECT_EQ(qualityProfile(INT32_MIN), qualityProfile(0));
  EXPECT_EQ(qualityProfile(kLevels), qualityProfile(kLevels - 1));
  EXPECT_EQ(qualityProfile(INT32_MAX), qualityProfile(kLevels - 1));
}

struct RendererCase {
  const char* renderer;
  RendererClass expected;
};
void PrintTo(const RendererCase& c, std::ostream* os) { *os << '"' << c.renderer << '"'; }

class Renderers : public testing::TestWithParam<RendererCase> {};

// What GL_RENDERER says on the machines the game meets: Mesa's software renderers, the browser's SwiftShader
// through ANGLE, phone GPUs small and large, desktop GPUs (whose Mesa strings name LLVM too), and browsers that
// mask the renderer.
TEST_P(Renderers, AreToldApart) { EXPECT_EQ(classifyRenderer(GetParam().renderer), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, Renderers,
    testing::Values(
        RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", RendererClass::Software},
        RendererCase{"llvmpipe (LLVM 15.0.6, 128 bits)", RendererClass::Software},
        RendererCase{"softpipe", RendererClass::Software},
        RendererCase{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
                     RendererClass::Software},
        RendererCase{"Google SwiftShader", RendererClass::Software},
        RendererCase{"Microsoft Basic Render Driver", RendererClass::Software},
        RendererCase{"Mali-400 MP", RendererClass::SmallGpu},
        RendererCase{"Mali-T720", RendererClass::SmallGpu},
        RendererCase{"Mali-G52 MC2", RendererClass::SmallGpu},
        RendererCase{"Adreno (TM) 306", RendererClass::SmallGpu},
        RendererCase{"Adreno (TM) 506", RendererClass::SmallGpu},
        RendererCase{"PowerVR Rogue GE8320", RendererClass::SmallGpu},
        RendererCase{"V3D 4.2", RendererClass::SmallGpu},
        RendererCase{"Mesa Intel(R) HD Graphics 4000 (IVB GT2)", RendererClass::SmallGpu},
        RendererCase{"Adreno (TM) 650", RendererClass::Capable},
        RendererCase{"Mali-G78 MP20", RendererClass::Capable},
        RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererClass::Capable},
        RendererCase{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
                     RendererClass::Capable},
        RendererCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", RendererClass::Capable},
        RendererCase{"Apple M1", RendererClass::Capable},
        RendererCase{"WebKit WebGL", RendererClass::Unknown},
        RendererCase{"", RendererClass::Unknown}));

struct DefaultCase {
  const char* what;
  const char* renderer;
  int width, height, cores;
  int level;
};
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.what; }

class DeviceDefaults : public testing::TestWithParam<DefaultCase> {};

// A software renderer starts lower on a larger drawable and on fewer cores (it pays for every pixel with them), and
// SwiftShader, which pays several times what llvmpipe pays for the same frame, two levels lower than llvmpipe; a small GPU a little higher; a capable GPU at the highest level whatever the size; a renderer that cannot be told
// in between.
TEST_P(DeviceDefaults, FollowTheRendererTheDrawablesSizeAndTheCores) {
  const DefaultCase& c = GetParam();
  EXPECT_EQ(defaultQualityLevel(c.renderer, c.width, c.height, c.cores), c.level);
}

constexpr const char* kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceDefaults,
    testing::Values(DefaultCase{"llvmpipe at 1280x720 on 15 cores", kLlvmpipe, 1280, 720, 15, 3},
                    DefaultCase{"llvmpipe a few pixels larger", kLlvmpipe, 1300, 730, 15, 3},
                    DefaultCase{"llvmpipe full HD", kLlvmpipe, 1920, 1080, 15, 1},
                    DefaultCase{"llvmpipe at 1440p", kLlvmpipe, 2560, 1440, 15, 0},
                    DefaultCase{"llvmpipe at 720p on 4 cores", kLlvmpipe, 1280, 720, 4, 1},
                    DefaultCase{"llvmpipe full HD on 4 cores", kLlvmpipe, 1920, 1080, 4, 0},
                    DefaultCase{"llvmpipe on 2 cores", kLlvmpipe, 1280, 720, 2, 0},
                    DefaultCase{"SwiftShader through ANGLE at 720p on 15 cores",
                                "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), "
                                "SwiftShader driver)",
                                1280, 720, 15, 1},
                    DefaultCase{"SwiftShader in a small canvas", "Google SwiftShader", 640, 360, 8, 1},
                    DefaultCase{"SwiftShader full HD", "Google SwiftShader", 1920, 1080, 15, 0},
                    DefaultCase{"SwiftShader on 4 cores", "Google SwiftShader", 1280, 720, 4, 0},
                    DefaultCase{"SwiftShader through ANGLE on OpenGL", "ANGLE (Google, SwiftShader Device, OpenGL ES 3.0)",
                                1280, 720, 32, 1},
                    DefaultCase{"llvmpipe behind a browser's ANGLE", "ANGLE (Mesa, llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5)",
                                1280, 720, 15, 3},
                    DefaultCase{"a small GPU at 720p", "Mali-400 MP", 1280, 720, 4, 3},
                    DefaultCase{"a small GPU full HD", "Adreno (TM) 306", 1920, 1080, 4, 2},
                    DefaultCase{"a small GPU at 1440p", "PowerVR Rogue GE8320", 2560, 1440, 8, 1},
                    DefaultCase{"a capable GPU at 4K", "NVIDIA GeForce RTX 3060/PCIe/SSE2", 3840, 2160, 2, 5},
                    DefaultCase{"a masked renderer", "WebKit WebGL", 1280, 720, 8, 3},
                    DefaultCase{"no drawable yet", kLlvmpipe, 0, 0, 15, 3}));

// Without a count of cores the machine's own is taken.
TEST(DeviceDefaults, TakeThisMachinesCoresWhenNoneAreGiven) {
  const int cores = int(std::thread::hardware_concurrency());
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}})
    EXPECT_EQ(defaultQualityLevel(kLlvmpipe, w, h), defaultQualityLevel(kLlvmpipe, w, h, cores));
}

}  // namespace
}  // namespace platform
