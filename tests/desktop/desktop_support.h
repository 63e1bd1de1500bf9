// Shared by the desktop tests: the real interface font, and a desktop game in a real window on SDL's offscreen
// driver (EGL, no X server) with SDL's dummy audio driver, skipped only where no GL context can be made.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_runner.h"
#include "common/temp_dir.h"
#include "platform/gles/font.h"

namespace testing_support {

inline const platform::TrueTypeFont& interfaceFont() {
  static const std::unique_ptr<platform::TrueTypeFont> font = [] {
    std::string why;
    auto f = platform::TrueTypeFont::load(platform::TrueTypeFont::defaultDirectory(), &why);
    if (!f) ADD_FAILURE() << why;
    return f;
  }();
  return *font;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // top row first
  // A pixel by game-area coordinates (origin bottom-left, as the interface and the camera count them).
  const unsigned char* at(float x, float yFromBottom) const {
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
    open(1280, 720);
  }

  void open(int width, int height, std::filesystem::path moviesDir = {}) {
    game_.reset();
    platform::WindowConfig window;
    window.width = width;
    window.height = height;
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

// How far apart two colours are, per channel at most.
inline int colourDistance(const unsigned char* p, int r, int g, int b) {
  return std::max({std::abs(p[0] - r), std::abs(p[1] - g), std::abs(p[2] - b)});
}

}  // namespace testing_support
