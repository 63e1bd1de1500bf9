// The debug overlay's text and panel.
#include "platform/gles/debug_overlay.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/core/scene_object.h"
#include "platform/gles/painter.h"

namespace platform {

namespace {
std::string shown(const engine::LogLine& line) {
  return "[" + std::string(engine::logLevelName(line.level)) + "] " + line.text;
}
}  // namespace

// Registers a sink that captures this, which is why the destructor has to remove it and why the
// overlay cannot be copied.
DebugOverlay::DebugOverlay(engine::Log& log) : log_(log) {
  // The lines kept from before (the start-up's), then every new one.
  const auto& kept = log_.kept();
  // Starts at the last kLogLines entries: with 20 kept lines it begins at index 12, with 3 at
  // index 0. Comparing first matters because the sizes are unsigned and 3 - 8 would wrap to a huge
  // index.
  for (size_t i = kept.size() > kLogLines ? kept.size() - kLogLines : 0; i < kept.size(); ++i)
    recent_.push_back(shown(kept[i]));
  sink_ = log_.addSink([this](const engine::LogLine& line) {
    recent_.push_back(shown(line));
    while (recent_.size() > kLogLines) recent_.pop_front();
  });
}

// Without this the log would go on calling a sink that points at a destroyed overlay.
DebugOverlay::~DebugOverlay() { log_.removeSink(sink_); }

void DebugOverlay::recordFrame(double logicMs, double drawMs) {
  // An exponential average: steady enough to read, quick to show a hitch.
  const double k = samples_ < 10 ? 1.0 / ++samples_ : 0.1;
  logicMs_ += (logicMs - logicMs_) * k;
  drawMs_ += (drawMs - drawMs_) * k;
}

std::vector<std::string> DebugOverlay::lines(const engine::World& world, const RenderCounters& counters) const {
  std::vector<std::string> out;
  char buffer[256];
  const double total = logicMs_ + drawMs_;
  std::snprintf(buffer, sizeof buffer, "frame %.2f ms (logic %.2f, draw %.2f)   game time %.2f s, frame %llu", total,
                logicMs_, drawMs_, world.time(), static_cast<unsigned long long>(world.frame()));
  out.emplace_back(buffer);
  size_t live = 0, active = 0;
  // A std::function and not auto, because the lambda calls itself through the captured name to
  // walk the children. Inactive objects are counted as live too.
  std::function<void(const engine::SceneObject&)> count = [&](const engine::SceneObject& o) {
    ++live;
    if (o.activeInHierarchy()) ++active;
    for (const auto& c : o.children()) count(*c);
  };
  for (const auto& r : world.roots()) count(*r);
  std::snprintf(buffer, sizeof buffer, "objects %zu live, %zu active   behaviours running %zu", live, active,
                world.dispatchCount());
  out.emplace_back(buffer);
  std::snprintf(buffer, sizeof buffer, "renderers %zu drawn of %zu   draw calls %zu   triangles %zu   blob shadows %zu",
                counters.drawn, counters.renderers, counters.drawCalls, counters.triangles, counters.blobs);
  out.emplace_back(buffer);
  if (!counters.quality.empty()) out.push_back(counters.quality);
  if (!counters.context.empty()) out.push_back(counters.context);
  // The cast only serves to reach the scheduler through a const world; nothing but its list of
  // live sequences is read.
  const auto sequences = const_cast<engine::World&>(world).scheduler().live();
  out.push_back("sequences " + std::to_string(sequences.size()));
  constexpr size_t kShown = 10;
  for (size_t i = 0; i < sequences.size() && i < kShown; ++i)
    out.push_back("  " + sequences[i].objectName + " / " + sequences[i].owner->kindName() + " / " + sequences[i].name);
  // The heading above gives the full count, so with 13 sequences ten are listed and this line says
  // 3 more.
  if (sequences.size() > kShown) out.push_back("  ... " + std::to_string(sequences.size() - kShown) + " more");
  out.emplace_back("log (last " + std::to_string(kLogLines) + " lines)");
  for (const std::string& line : recent_) out.push_back("  " + line);
  return out;
}

void DebugOverlay::draw(Painter2D& painter, const engine::World& world, engine::Vec2 screen,
                        const RenderCounters& counters) const {
  if (!visible_) return;
  // Sizes are set for a height of 720 and scale with the screen; the maximum keeps the scale above
  // zero for an empty one.
  const float u = std::max(screen.y, 1.0f) / 720.0f;
  const float size = 14 * u, pad = 10 * u;
  std::string text;
  for (const std::string& line : lines(world, counters)) text += line + "\n";
  // Drops the last line break, which would otherwise add an empty line to the text.
  if (!text.empty()) text.pop_back();
  const engine::Rect box{{pad, pad}, {screen.x - pad, screen.y - pad}};
  const TextLayout layout = painter.layout(
      {{text, false, false, engine::UiColor::rgb(0xE8F0FF), size}},
      {{{box.min.x + pad, box.min.y}, {box.max.x - pad, box.max.y - pad}}, engine::TextAlignment::TopLeft, 1, true});
  // The panel is fitted to the laid-out text, so the layout has to come first. It hangs from the
  // top of the box, and its right edge stops at the box when lines are long.
  const engine::Rect panel{{box.min.x, layout.bounds.min.y - pad},
                           {std::min(box.max.x, layout.bounds.max.x + pad), box.max.y}};
  painter.roundedRect(panel, 8 * u, {0.02f, 0.04f, 0.08f, 0.78f});
  painter.text(layout, 1, false);
}

}  // namespace platform
