// The 3D pass's own framebuffer, for the quality levels that draw the scene at a fraction of the game area's
// pixels or multisampled (platform/quality.h). The scene is drawn into it, then copied into the game area of the
// window's framebuffer, filtered when it is smaller, before the interface is drawn over it at full resolution.
//
// Multisampling lives here rather than in the window's own framebuffer, so that a quality change takes effect on
// the next frame (a window's samples are fixed when it is made) and the interface, which is anti-aliased by its
// own coverage, is not drawn into samples it does not need. A software renderer keeps every sample in the
// process's memory: at the levels without multisampling none are allocated at all.
//
// Resolving the samples straight into the window's framebuffer is allowed only where both have the same format,
// which the window system decides; it is tried once, and where the driver refuses it the samples are resolved
// into a plain buffer of the target's size first.
#pragma once

#include <cstddef>

#include "platform/gles/gl_api.h"
#include "platform/gles/render_surface.h"

namespace platform {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget() { release(); }
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Makes the target `width` x `height` with `samples` (at most what the driver offers) and binds it for
  // drawing. False when the driver cannot make such a framebuffer: the caller then draws into the window.
  bool bind(int width, int height, int samples);
  // Copies what was drawn into `area` of the framebuffer `window` (the window's, whatever its name) and binds
  // that framebuffer again.
  void present(const PixelBox& area, GLuint window);
  // Frees every buffer (a level that draws straight into the window needs none).
  void release();

  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  // What its buffers hold, in bytes: colour and depth per sample, plus the resolve buffer when there is one.
  std::size_t bytes() const;

 private:
  void releaseResolve();

  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  GLuint resolveFramebuffer_ = 0, resolveColour_ = 0;  // multisampled targets that cannot resolve into the window
  int width_ = 0, height_ = 0, samples_ = 0;
  int askedSamples_ = -1;
  // A size and sample count the driver refused, not asked for again every frame.
  int refusedWidth_ = 0, refusedHeight_ = 0, refusedSamples_ = -1;
  enum class DirectResolve { Untried, Works, Refused } direct_ = DirectResolve::Untried;
};

}  // namespace platform
