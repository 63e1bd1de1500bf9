// Shared by the desktop tests: the real interface font, folders of font files made for a test, and a desktop game
// in a real window on SDL's offscreen driver (EGL, no X server) with SDL's dummy audio driver, skipped only where
// no GL context can be made.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/desktop_runner.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "common/temp_dir.h"
#include "platform/gles/font.h"

namespace testing_support {

// The real interface font, read once from where the game reads it (TrueTypeFont::defaultDirectory()). A test
// that needs it and cannot have it ends there with the reason: the exception is reported as that test's failure,
// where a reference to no font would end the whole binary.
inline const platform::TrueTypeFont& interfaceFont() {
  static std::string why;
  static const std::unique_ptr<platform::TrueTypeFont> font =
      platform::TrueTypeFont::load(platform::TrueTypeFont::defaultDirectory(), &why);
  if (!font) throw std::runtime_error("no interface font: " + why);
  return *font;
}

// A folder of font files made for one test: links to the real faces, and files that only pose as faces.
class FontFolder {
 public:
  explicit FontFolder(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& file) const { return path_ / file; }
  // A link to the real face of that file name, where the game reads it from.
  void link(const std::string& file) const {
    std::filesystem::create_symlink(platform::TrueTypeFont::defaultDirectory() / file, path_ / file);
  }
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(path_ / file, std::ios::binary) << bytes;
  }
  // The first `size` bytes of the real face: a font cut short, as a broken download or a full disk leaves it.
  void cutShort(const std::string& file, size_t size) const {
    std::ifstream in(platform::TrueTypeFont::defaultDirectory() / file, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), std::streamsize(size));
    bytes.resize(size_t(in.gcount()));
    write(file, bytes);
  }

 private:
  std::filesystem::path path_;
};

// Points the game's font folder (CHECKPOINT_FONT_DIR) somewhere else for as long as it lives.
class FontDirectoryOverride {
 public:
  explicit FontDirectoryOverride(const std::filesystem::path& folder) {
    if (const char* was = std::getenv(kVariable)) previous_ = was;
    setenv(kVariable, folder.c_str(), 1);
  }
  ~FontDirectoryOverride() {
    if (previous_)
      setenv(kVariable, previous_->c_str(), 1);
    else
      unsetenv(kVariable);
  }
  FontDirectoryOverride(const FontDirectoryOverride&) = delete;
  FontDirectoryOverride& operator=(const FontDirectoryOverride&) = delete;

 private:
  static constexpr const char* kVariable = "CHECKPOINT_FONT_DIR";
  std::optional<std::string> previous_;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // top row first
  // A pixel by game-area coordinates (origin bottom-left, as the interface and the camera count them). A picture
  // that could not be read has none, and a test that looks into it ends there.
  const unsigned char* at(float x, float yFromBottom) const {
    if (width <= 0 || height <= 0) throw std::runtime_error("no picture to look into");
    const int px = std::clamp(int(x), 0, width - 1), py = std::clamp(height - 1 - int(yFromBottom), 0, height - 1);
    return &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
  }
};

inline Picture loadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) {
    ADD_FAILURE() << "cannot read " << path;
    return p;
  }
  p.rgba.assign(data, data + size_t(p.width) * size_t(p.height) * 4);
  stbi_image_free(data);
  return p;
}

class DesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
  }

  // Opens the game anew; skips or fails the test when it cannot (wrap the call in ASSERT_NO_FATAL_FAILURE). The
  // pictures are drawn at quality level 3 (full resolution, no multisampling, shadows) whatever the machine, so
  // that what a test looks for is there on any renderer and any number of cores; -1 takes the device's level.
  void open(int width, int height, std::filesystem::path moviesDir = {}, int quality = 3) {
    game_.reset();
    platform::WindowConfig window;
    window.width = width;
    window.height = height;
    window.quality = quality;
    platform::DesktopWindow::Failure failure = platform::DesktopWindow::Failure::None;
    std::string why;
    game_ = app::DesktopGame::openDriven(dir_.path() / ("data-" + std::to_string(++launches_)), window, &failure, &why,
                                         std::move(moviesDir));
    if (!game_ && failure != platform::DesktopWindow::Failure::None)
      GTEST_SKIP() << "no OpenGL ES 3 or GL 3.3 context can be made here, so the window is not tested: " << why;
    ASSERT_TRUE(game_) << why;
  }

  // Draws the current state and reads it back through the screenshot path the automation interface uses.
  Picture shot() {
    const std::string path = (dir_.path() / ("shot-" + std::to_string(++shots_) + ".png")).string();
    const std::string problem = game_->screenshot(path);
    EXPECT_EQ(problem, "");
    return loadPng(path);
  }

  engine::Vec2 screen() const { return game_->window().gameArea().size(); }

  TempDir dir_;
  std::unique_ptr<app::DesktopGame> game_;
  int launches_ = 0;
  int shots_ = 0;
};

// A box standing on the open floor (y = 0) where the screen point `at` shows the floor from the current camera,
// `size` on each side: a piece whose blob shadow nothing else hides.
inline engine::SceneObject& boxOnTheFloor(engine::World& world, engine::Vec2 at, engine::Vec2 screenSize, float size) {
  const engine::Ray ray = engine::currentView(world).screenPointToRay(at, screenSize);
  const float t = ray.direction.y < 0 ? -ray.origin.y / ray.direction.y : 0;
  const engine::Vec3 foot = ray.origin + ray.direction * t;
  engine::SceneObject& box = world.createObject("ShadowCaster");
  box.setLocalPosition({foot.x, size * 0.5f, foot.z});
  box.addComponent<engine::MeshRenderer>().setShape(engine::MeshShape::box({size, size, size}));
  return box;
}

// How far apart two colours are, per channel at most.
inline int colourDistance(const unsigned char* p, int r, int g, int b) {
  return std::max({std::abs(p[0] - r), std::abs(p[1] - g), std::abs(p[2] - b)});
}

}  // namespace testing_support
