// The F3 debug overlay: frame times, the live scene objects, the live timed sequences (the Scheduler's list, by
// object, behaviour and name), what the renderer drew, and the log's last lines. It reads the world as it is at
// each frame and changes nothing.
#pragma once

#include <deque>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace platform {

class Painter2D;

struct RenderCounters {
  size_t renderers = 0;
  size_t drawn = 0;
  size_t drawCalls = 0;
  size_t blobs = 0;
  size_t triangles = 0;
  std::string context;  // the GL context's description
  std::string quality;  // the quality level and the 3D pass's size ("quality 3 High, 3D pass 1280x720")
};

class DebugOverlay {
 public:
  static constexpr size_t kLogLines = 8;

  // Keeps the log's last lines, those it holds already and every new one; the log must outlive the overlay.
  explicit DebugOverlay(engine::Log& log);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }
  // The last frame's logic and drawing time, milliseconds (averaged over a short window for reading).
  void recordFrame(double logicMs, double drawMs);

  // The overlay's text, line by line (also what the tests read).
  std::vector<std::string> lines(const engine::World& world, const RenderCounters& counters) const;
  void draw(Painter2D& painter, const engine::World& world, engine::Vec2 screen, const RenderCounters& counters) const;

 private:
  engine::Log& log_;
  int sink_ = 0;
  bool visible_ = false;
  std::deque<std::string> recent_;
  double logicMs_ = 0, drawMs_ = 0;
  int samples_ = 0;
};

}  // namespace platform
