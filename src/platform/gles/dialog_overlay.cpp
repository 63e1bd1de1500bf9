// Layout, input and drawing of the dialog overlay.
#include "platform/gles/dialog_overlay.h"

#include <algorithm>

#include "platform/gles/painter.h"
#include "platform/interface_style.h"

namespace platform {

using engine::Rect;
using engine::TextAlignment;
using engine::TextRun;
using engine::UiColor;
using engine::Vec2;

namespace {

// The game's own panel style (interface_style.h): a dialog reads as one of the game's cards.
constexpr UiColor kPanel = style::kPanel;
constexpr UiColor kTitle = style::kHeading;
constexpr UiColor kMessage = style::kText;
constexpr UiColor kPrimary = style::kPrimary;
constexpr UiColor kSecondary = style::kSecondary;
constexpr UiColor kCaption = style::kText;

}  // namespace

// Measures the texts and buttons first, since the panel's height depends on them, then centres the
// panel and places everything inside it. Drawing and hit testing both call this, so a button takes
// taps where it is painted. Coordinates have y upwards.
DialogLayout layoutDialog(const DialogInfo& dialog, Vec2 screen, const FontMetrics& metrics) {
  const float u = overlayUnit(screen);
  const float pad = 28 * u, gap = 16 * u, buttonHeight = 56 * u;
  const float width = std::min(screen.x * 0.86f, 640 * u);
  const float inner = width - 2 * pad;
  DialogLayout out;

  // Wraps at the panel's inner width. The box has no height, as only the height of the resulting
  // text is wanted.
  auto measure = [&](const std::string& text, float size, bool bold, UiColor colour, TextAlignment al) {
    std::vector<TextRun> runs{{text, bold, false, colour, size}};
    return layoutText(runs, {{{0, 0}, {inner, 0}}, al, 1, true}, metrics);
  };
  const TextLayout titleProbe = measure(dialog.title, 30 * u, true, kTitle, TextAlignment::TopLeft);
  const TextLayout messageProbe = measure(dialog.message, 22 * u, false, kMessage, TextAlignment::TopLeft);
  // An empty text counts as zero high whatever the layout reports, so that the gap beside it can
  // be left out too.
  const float titleHeight = dialog.title.empty() ? 0 : titleProbe.bounds.height();
  const float messageHeight = dialog.message.empty() ? 0 : messageProbe.bounds.height();

  // Buttons side by side at the right, or stacked at full width when they do not fit.
  std::vector<float> widths;
  float row = 0;
  for (const auto& b : dialog.buttons) {
    std::vector<TextRun> runs{{b, true, false, kTitle, 22 * u}};
    // Caption plus 24 units of padding on each side, but never narrower than 140 units, so short
    // captions still give a button that is easy to hit.
    const float w = std::max(
        140 * u,
        layoutText(runs, {{{0, 0}, {1e6f, 0}}, TextAlignment::Left, 1, false}, metrics).bounds.width() + 48 * u);
    widths.push_back(w);
    row += w + (widths.size() > 1 ? gap : 0);
  }
  // One button too many stacks them all. With u = 1 and an inner width of 584, two buttons of 200
  // and 140 need 356 and stay in a row; four of 140 need 608 and are stacked.
  const bool stacked = row > inner;
  const float buttonsHeight = dialog.buttons.empty() ? 0
                              : stacked
                                  ? float(dialog.buttons.size()) * buttonHeight + float(dialog.buttons.size() - 1) * gap
                                  : buttonHeight;
  // With u = 1, a title 36 high, a message 60 high and one row of buttons make 28 + 36 + 16 + 60 +
  // 28 + 56 + 28 = 252.
  float height = pad + titleHeight + (titleHeight > 0 && messageHeight > 0 ? gap : 0) + messageHeight +
                 (buttonsHeight > 0 ? gap * 1.75f : 0) + buttonsHeight + pad;
  height = std::min(height, screen.y * 0.96f);
  const Vec2 c{screen.x * 0.5f, screen.y * 0.5f};
  out.panel = {{c.x - width * 0.5f, c.y - height * 0.5f}, {c.x + width * 0.5f, c.y + height * 0.5f}};

  const float left = out.panel.min.x + pad;
  float top = out.panel.max.y - pad;
  out.title = layoutText({{dialog.title, true, false, kTitle, 30 * u}},
                         {{{left, top - titleHeight}, {left + inner, top}}, TextAlignment::TopLeft, 1, true}, metrics);
  top -= titleHeight + (titleHeight > 0 ? gap : 0);
  out.message =
      layoutText({{dialog.message, false, false, kMessage, 22 * u}},
                 {{{left, top - messageHeight}, {left + inner, top}}, TextAlignment::TopLeft, 1, true}, metrics);

  float x = out.panel.max.x - pad;
  float y = out.panel.min.y + pad;
  // Goes from the last button to the first, placing the last at the far right of the row or at the
  // bottom of the stack. Testing before decrementing lets the unsigned index stop at zero and
  // copes with a dialog without buttons.
  for (size_t i = dialog.buttons.size(); i-- > 0;) {
    Rect r;
    if (stacked) {
      r = {{left, y}, {left + inner, y + buttonHeight}};
      y += buttonHeight + gap;
    } else {
      r = {{x - widths[i], y}, {x, y + buttonHeight}};
      x -= widths[i] + gap;
    }
    // Inserting at the front restores the given order, so out.buttons[i] belongs to
    // dialog.buttons[i]. The captions and pointerUp() rely on that.
    out.buttons.insert(out.buttons.begin(), r);
  }
  for (size_t i = 0; i < dialog.buttons.size(); ++i) {
    // The last button is the primary one, as in draw(), which fills it with the primary colour;
    // the white caption has to match.
    const bool primary = i + 1 == dialog.buttons.size();
    out.captions.push_back(layoutText({{dialog.buttons[i], true, false, primary ? UiColor::white() : kCaption, 22 * u}},
                                      {out.buttons[i], TextAlignment::Center, 1, false}, metrics));
  }
  return out;
}

// Gives the button's index, kNone for the rest of the panel or kOutside beyond it. pointerUp()
// takes any value from zero up as a button, so both constants must stay negative.
int DialogOverlay::targetAt(Vec2 p, const DialogLayout& layout) const {
  for (size_t i = 0; i < layout.buttons.size(); ++i)
    if (layout.buttons[i].contains(p)) return int(i);
  return layout.panel.contains(p) ? kNone : kOutside;
}

// While a dialog is open every press is taken, even one that hits nothing. Only the topmost dialog
// is tested; those beneath count as outside.
bool DialogOverlay::pointerDown(Vec2 p, Vec2 screen, const FontMetrics& metrics) {
  const auto open = dialogs_.open();
  if (open.empty()) return false;
  pressedDialog_ = open.back().id;
  pressed_ = targetAt(p, layoutDialog(open.back(), screen, metrics));
  return true;
}

bool DialogOverlay::pointerUp(Vec2 p, Vec2 screen, const FontMetrics& metrics) {
  const auto open = dialogs_.open();
  if (open.empty()) {
    pressed_ = kNone;
    return false;
  }
  const DialogInfo& top = open.back();
  const int target = targetAt(p, layoutDialog(top, screen, metrics));
  const int pressed = pressed_;
  // Cleared before press() or dismiss() is called, since the action they run may open another
  // dialog, which must not start with a button held down.
  pressed_ = kNone;
  // The press and the release must land on the same thing of the same dialog (a dialog that opened in between
  // gets nothing from a tap that began before it).
  if (top.id != pressedDialog_ || target != pressed) return true;
  // A tap on the panel between the buttons matches neither branch and does nothing. The list from
  // open() is this function's own copy, so top stays valid while the action changes the stack.
  if (target >= 0)
    dialogs_.press(top.id, top.buttons[size_t(target)]);
  else if (target == kOutside)
    dialogs_.dismiss(top.id);
  return true;
}

bool DialogOverlay::back() { return dialogs_.dismissTopmost(); }

void DialogOverlay::draw(Painter2D& painter, Vec2 screen, Vec2 pointer) const {
  const auto open = dialogs_.open();
  if (open.empty()) return;
  const float u = overlayUnit(screen);
  // One shade lies beneath the whole stack, so further dialogs do not darken the game any more.
  painter.rect({{0, 0}, screen}, style::kShade);
  for (size_t d = 0; d < open.size(); ++d) {
    const bool topmost = d + 1 == open.size();
    const DialogLayout layout = layoutDialog(open[d], screen, painter.font());
    const float corner = style::kCardCorner * screen.y;
    painter.shadow(layout.panel, corner, 22 * u, {0, 0, 0, 0.45f});
    painter.roundedRect(layout.panel, corner, kPanel);
    painter.text(layout.title, 1);
    painter.text(layout.message, 1);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      const bool primary = i + 1 == layout.buttons.size();
      // Mirrors the test in pointerUp(): the button darkens only while a release at the pointer
      // would press it, and never in a dialog that is not on top.
      const bool down =
          topmost && pressed_ == int(i) && pressedDialog_ == open[d].id && layout.buttons[i].contains(pointer);
      UiColor fill = primary ? kPrimary : kSecondary;
      if (down) fill = shade(fill, 0.82f);
      const Rect& b = layout.buttons[i];
      const float radius = style::kButtonCorner * std::min(b.width(), b.height());
      // The shadow is moved down by two units, as y grows upwards, so the button seems raised from
      // the panel.
      painter.shadow({{b.min.x, b.min.y - 2 * u}, {b.max.x, b.max.y - 2 * u}}, radius, 5 * u, {0, 0, 0, 0.28f});
      painter.roundedRect(b, radius, fill);
      painter.text(layout.captions[i], 1);
    }
  }
}

}  // namespace platform
