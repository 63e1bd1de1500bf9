// Framebuffer objects of the 3D pass and the blits that show them.
#include "platform/gles/scene_target.h"

#include <algorithm>

namespace platform {

using namespace gl;

namespace {

// A framebuffer with one colour and, optionally, one depth renderbuffer of this size and sample count; false
// (and nothing left behind) when the driver will not complete it.
bool makeFramebuffer(int w, int h, int samples, bool withDepth, GLuint* framebuffer, GLuint* colour, GLuint* depth) {
  glGenFramebuffers(1, framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
  glGenRenderbuffers(1, colour);
  glBindRenderbuffer(GL_RENDERBUFFER, *colour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *colour);
  if (withDepth) {
    glGenRenderbuffers(1, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, *depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, framebuffer);
  glDeleteRenderbuffers(1, colour);
  if (withDepth) glDeleteRenderbuffers(1, depth);
  *framebuffer = *colour = 0;
  if (depth) *depth = 0;
  return false;
}

void blit(GLuint from, int fromW, int fromH, GLuint to, const PixelBox& into) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  const bool same = fromW == into.width && fromH == into.height;
  glBlitFramebuffer(0, 0, fromW, fromH, into.x, into.y, into.x + into.width, into.y + into.height,
                    GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
}

}  // namespace

bool SceneTarget::bind(int width, int height, int samples) {
  if (samples > 0) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, int(most));
  }
  samples = std::max(samples, 0);
  if (width == refusedWidth_ && height == refusedHeight_ && samples == refusedSamples_) return false;
  if (framebuffer_ == 0 || width != width_ || height != height_ || samples != askedSamples_) {
    release();
    if (!makeFramebuffer(width, height, samples, true, &framebuffer_, &colour_, &depth_)) {
      refusedWidth_ = width;
      refusedHeight_ = height;
      refusedSamples_ = samples;
      return false;
    }
    width_ = width;
    height_ = height;
    askedSamples_ = samples;
    GLint got = 0;
    glGetIntegerv(GL_SAMPLES, &got);  // of the framebuffer just made and bound: what the driver gave
    samples_ = int(got);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void SceneTarget::present(const PixelBox& area, GLuint window) {
  glDisable(GL_SCISSOR_TEST);  // blits are scissored too
  if (samples_ > 0 && width_ == area.width && height_ == area.height && direct_ != DirectResolve::Refused) {
    // Asked once: glGetError waits for the GPU in a browser, and the answer does not change.
    const bool trying = direct_ == DirectResolve::Untried;
    for (int i = 0; trying && i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    blit(framebuffer_, width_, height_, window, area);
    if (trying) direct_ = glGetError() == GL_NO_ERROR ? DirectResolve::Works : DirectResolve::Refused;
    if (direct_ == DirectResolve::Works) {
      glBindFramebuffer(GL_FRAMEBUFFER, window);
      return;
    }
  }
  if (samples_ > 0) {
    // The samples are resolved at the target's own size (a multisampled blit cannot scale), then scaled.
    if (resolveFramebuffer_ == 0 &&
        !makeFramebuffer(width_, height_, 0, false, &resolveFramebuffer_, &resolveColour_, nullptr)) {
      glBindFramebuffer(GL_FRAMEBUFFER, window);
      return;
    }
    blit(framebuffer_, width_, height_, resolveFramebuffer_, {0, 0, width_, height_});
    blit(resolveFramebuffer_, width_, height_, window, area);
  } else {
    blit(framebuffer_, width_, height_, window, area);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, window);
}

void SceneTarget::releaseResolve() {
  if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
  if (resolveColour_) glDeleteRenderbuffers(1, &resolveColour_);
  resolveFramebuffer_ = resolveColour_ = 0;
}

void SceneTarget::release() {
  releaseResolve();
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
  askedSamples_ = -1;
}

std::size_t SceneTarget::bytes() const {
  if (framebuffer_ == 0) return 0;
  const std::size_t pixels = std::size_t(width_) * std::size_t(height_);
  // RGBA8 colour and a 24-bit depth, which drivers keep in 32 bits, for every sample.
  std::size_t total = pixels * 8 * std::size_t(std::max(samples_, 1));
  if (resolveFramebuffer_) total += pixels * 4;
  return total;
}

}  // namespace platform
