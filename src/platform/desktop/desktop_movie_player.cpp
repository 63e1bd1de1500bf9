// Showing decoded frames in real time.
#include "platform/desktop/desktop_movie_player.h"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <thread>

#include "platform/gles/gl_api.h"
#include "platform/desktop/video_process.h"

namespace platform {

using namespace gl;

bool DesktopMoviePlayer::play(const std::filesystem::path& file, std::string* why) {
  framesShown_ = 0;
  auto decoder = VideoProcess::open(file, why);
  if (!decoder) return false;
  VideoFrame frame;
  std::string error;
  if (!decoder->next(frame, &error)) {
    if (why) *why = error.empty() ? "the video has no frames" : error;
    return false;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  bool more = true;
  while (more && !quitRequested_) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quitRequested_ = true;  // everything else waits: the video cannot be skipped
    std::this_thread::sleep_until(start + std::chrono::duration<double>(frame.time));
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels.data());
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The whole window, not only the game area: a movie is fitted to the screen it plays on.
    const PixelBox all{0, 0, w, h};
    painter_.begin(all);
    const float s = std::min(float(w) / float(frame.width), float(h) / float(frame.height));
    const float fw = float(frame.width) * s, fh = float(frame.height) * s;
    const engine::Rect r{{(float(w) - fw) * 0.5f, (float(h) - fh) * 0.5f},
                         {(float(w) + fw) * 0.5f, (float(h) + fh) * 0.5f}};
    painter_.image(r, texture, {{0, 0}, {1, 1}}, engine::UiColor::white());
    painter_.end();
    window_.present();
    ++framesShown_;
    more = decoder->next(frame, &error);
  }
  glDeleteTextures(1, &texture);
  decoder.reset();  // the helper has ended, or is stopped now
  frame.pixels = {};
  // The frame's buffer is freed now; hand the pages back rather than keep them for the rest of the game.
  malloc_trim(0);
  // A video that breaks off part-way has still been shown; the rest is not worth holding the player for.
  return true;
}

}  // namespace platform
