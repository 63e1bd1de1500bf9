// Layout, input and drawing of the ads on screen.
#include "platform/gles/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/gles/painter.h"

namespace platform {

using engine::Rect;
using engine::UiColor;
using engine::Vec2;
using Align = engine::TextAlignment;

namespace {

constexpr UiColor kCard = UiColor::rgb(0xF7F8FB);
constexpr UiColor kInk = UiColor::rgb(0x1B2230);
constexpr UiColor kMutedInk = UiColor::rgb(0x4A5366);
constexpr UiColor kTestBadge = UiColor::rgb(0xFFC53D);

// The background fills the page behind a full-screen ad; the accent colours the icon, the call to
// action and the soft band at the bottom.
struct Look {
  UiColor background, accent;
};

// Each network in colours of its own, so that a glance tells which one is showing.
Look lookOf(const std::string& network) {
  // One name has its own pair and every other name, an empty one included, gets the second, so the
  // lookup cannot fail.
  if (network == "vidrix") return {UiColor::rgb(0x2B1A47), UiColor::rgb(0xE0457B)};
  return {UiColor::rgb(0x103B4D), UiColor::rgb(0x23A897)};
}

// Capitalises the first letter for display, so "vidrix" reads "Vidrix". The empty name is answered
// first because name[0] is written below.
std::string networkName(const std::string& network) {
  if (network.empty()) return "Ad network";
  std::string name = network;
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::string kindName(const std::string& kind) { return kind == "rewarded" ? "rewarded video" : kind; }

// The text for the time left, or an empty string once it has run out; the layout takes the empty
// string to mean that no countdown is shown.
std::string countdownText(const FullScreenAd& ad) {
  if (ad.remainingSeconds <= 0) return {};
  // Rounds up, so 4.2 s left reads "5 s". The small subtraction keeps rounding noise from adding a
  // second: 3.0000001 still reads "3 s" and not "4 s".
  const std::string s = std::to_string(int(std::ceil(ad.remainingSeconds - 1e-6))) + " s";
  if (ad.kind == "interstitial") return "Close in " + s;
  if (ad.kind == "rewarded") return "Reward in " + s;
  return "Ends in " + s;
}

// Measures text by laying it out unwrapped in a box far wider than any label and taking the width
// of the result. The ink colour is only there to fill the run.
float widthOf(const std::string& text, float size, bool bold, const FontMetrics& metrics) {
  std::vector<engine::TextRun> runs{{text, bold, false, kInk, size}};
  return layoutText(runs, {{{0, 0}, {1e6f, 0}}, Align::Left, 1, false}, metrics).bounds.width();
}

// One run of text in one box. It stays on a single line unless wrap is set, which only the body of
// the creative does.
TextLayout line(const std::string& text, float size, bool bold, UiColor colour, Rect box, Align alignment,
                const FontMetrics& metrics, bool wrap = false) {
  return layoutText({{text, bold, false, colour, size}}, {box, alignment, 1, wrap}, metrics);
}

// Moves all four edges outwards, so the size grows by twice the amount: a 56-unit close button
// grown by 10 gives a 76-unit target.
Rect grow(Rect r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }

}  // namespace

// Works out every rectangle and text of the ad from its arguments alone. draw(), pointerDown() and
// pointerUp() each call it afresh, so they agree as long as they pass the same ad, screen size and
// font metrics. The origin is at the bottom left with y upwards, so the top row is measured down
// from screen.y.
FullScreenAdLayout layoutFullScreenAd(const FullScreenAd& ad, Vec2 screen, const FontMetrics& metrics) {
  const float u = overlayUnit(screen);
  const float margin = 20 * u, bar = 44 * u, gap = 14 * u;
  FullScreenAdLayout out;
  out.screen = {{0, 0}, screen};

  // The top row: badge and source at the left, countdown and close button at the right.
  const float top = screen.y - margin;
  const float closeSize = 56 * u;
  // Computed even while the ad cannot be closed, because its centre line places the whole top row.
  // The badge and the source therefore keep their height when the close button appears.
  const Rect closeSpot{{screen.x - margin - closeSize, top - closeSize}, {screen.x - margin, top}};
  const float rowMid = closeSpot.center().y;
  // The right end of the space still free in the top row. The close button and then the countdown
  // each take their part and move it left; the source text gets what remains between it and the
  // badge.
  float right = screen.x - margin;
  if (ad.closable) {
    out.closeButton = closeSpot;
    // Only the touch target is enlarged; the button is drawn at closeSpot's size.
    out.closeTarget = grow(closeSpot, 10 * u);
    right = closeSpot.min.x - gap;
  }
  // Without a countdown the rectangle keeps its default, and draw() leaves the pill out by testing
  // its width.
  if (const std::string text = countdownText(ad); !text.empty()) {
    const float w = widthOf(text, 22 * u, true, metrics) + 36 * u;
    out.countdown = {{right - w, rowMid - bar * 0.5f}, {right, rowMid + bar * 0.5f}};
    out.countdownText = line(text, 22 * u, true, UiColor::white(), out.countdown, Align::Center, metrics);
    right = out.countdown.min.x - gap;
  }
  const std::string badge = ad.testAd ? "Test ad" : "Advertisement";
  const float badgeWidth = widthOf(badge, 20 * u, true, metrics) + 28 * u;
  out.badge = {{margin, rowMid - bar * 0.5f}, {margin + badgeWidth, rowMid + bar * 0.5f}};
  out.badgeText = line(badge, 20 * u, true, ad.testAd ? kInk : UiColor::white(), out.badge, Align::Center, metrics);
  // When the countdown or close button reaches as far left as the badge, the maximum gives the box
  // zero width instead of a right edge left of its left edge.
  const Rect sourceBox{{out.badge.max.x + gap, rowMid - bar * 0.5f},
                       {std::max(right, out.badge.max.x + gap), rowMid + bar * 0.5f}};
  out.source = line(networkName(ad.network) + " " + kindName(ad.kind) + " \u00B7 " + ad.placement, 20 * u, false,
                    UiColor::rgb(0xD8DEE9), sourceBox, Align::Left, metrics);

  // The creative: a card in the middle with an icon, a headline, a line about what it stands in for, and a call
  // to action.
  const float width = std::min(screen.x * 0.7f, 900 * u), height = std::min(screen.y * 0.56f, 380 * u);
  // 0.46 of the height is a little below the middle, as y grows upwards, which leaves more room
  // for the top row.
  const Vec2 c{screen.x * 0.5f, screen.y * 0.46f};
  out.creative = {{c.x - width * 0.5f, c.y - height * 0.5f}, {c.x + width * 0.5f, c.y + height * 0.5f}};
  const float pad = 32 * u;
  // The icon is square and shrinks with a low card so that the padding above and below it is kept.
  const float iconSize = std::min(height - 2 * pad, 180 * u);
  out.icon = {{out.creative.min.x + pad, c.y - iconSize * 0.5f},
              {out.creative.min.x + pad + iconSize, c.y + iconSize * 0.5f}};
  // The text column lies between the icon and the card's right padding. With u = 1 on 1280x720 it
  // runs from 192 + 32 + 180 + 32 = 436 to 1088 - 32 = 1056.
  const float textLeft = out.icon.max.x + pad, textRight = out.creative.max.x - pad;
  const float actionHeight = 60 * u;
  const std::string action = ad.kind == "interstitial" ? "Learn more" : "Install";
  const float actionWidth = widthOf(action, 24 * u, true, metrics) + 56 * u;
  // Anchored to the card's bottom right corner and growing leftwards with its caption. The body
  // text is fitted above it, so this has to be placed first.
  out.action = {{textRight - actionWidth, out.creative.min.y + pad},
                {textRight, out.creative.min.y + pad + actionHeight}};
  out.actionText = line(action, 24 * u, true, UiColor::white(), out.action, Align::Center, metrics);
  const float headlineTop = out.creative.max.y - pad, headlineHeight = 52 * u;
  // The headline on one line, set smaller where the card is narrow (a 4:3 tablet).
  const std::string headline = "Simulated advertisement";
  // Text width grows in proportion to its size, so the size is scaled by the column's width over
  // the width measured at full size. With u = 1, a headline 500 wide in a column of 400 is set at
  // 40 * 400 / 500 = 32; the minimum keeps a wide column from enlarging it.
  const float headlineSize = std::min(40 * u, 40 * u * (textRight - textLeft) / widthOf(headline, 40 * u, true, metrics));
  out.headline = line(headline, headlineSize, true, kInk,
                      {{textLeft, headlineTop - headlineHeight}, {textRight, headlineTop}}, Align::TopLeft, metrics);
  const std::string body = "No ad network is reachable on this platform: this stands in for the " +
                           networkName(ad.network) + " " + kindName(ad.kind) + " a phone would show here.";
  // The body wraps in what is left between the headline's strip and the button, one gap away from
  // each.
  out.body = line(body, 24 * u, false, kMutedInk,
                  {{textLeft, out.action.max.y + gap}, {textRight, headlineTop - headlineHeight - gap}}, Align::TopLeft,
                  metrics, true);
  return out;
}

bool AdOverlay::covers() const {
  const AdScreen* ads = screen();
  return ads && ads->fullScreen().has_value();
}

// Looks at banners only. pointerDown() asks for a full-screen ad first, since such an ad takes the
// press even where a banner lies beneath it.
bool AdOverlay::bannerAt(Vec2 p, Vec2 screenSize) const {
  const AdScreen* ads = screen();
  if (!ads) return false;
  for (const BannerOnScreen& b : ads->banners())
    if (bannerArea(b, screenSize).contains(p)) return true;
  return false;
}

// Compares which ad was pressed, not where: the callers test the point against closeTarget
// themselves.
bool AdOverlay::onClose(const PressedClose& pressed, const FullScreenAd& ad) const {
  return pressed.network == ad.network && pressed.kind == ad.kind && pressed.placement == ad.placement;
}

// Starts a new press, forgetting any earlier one, and tells the caller whether the ads take it.
// Only a press on the close button is remembered; elsewhere on a full-screen ad or on a banner the
// press is taken and nothing follows from it.
bool AdOverlay::pointerDown(Vec2 p, Vec2 screenSize, const FontMetrics& metrics) {
  pressed_.reset();
  const AdScreen* ads = screen();
  if (!ads) return false;
  if (const std::optional<FullScreenAd> ad = ads->fullScreen()) {
    const FullScreenAdLayout layout = layoutFullScreenAd(*ad, screenSize, metrics);
    // closeTarget is not set until the ad can be closed, so closable is asked before the point is
    // tested. The ad's names are copied because another ad may be up by the time of the release.
    if (ad->closable && layout.closeTarget.contains(p)) pressed_ = PressedClose{ad->network, ad->kind, ad->placement};
    return true;
  }
  return bannerAt(p, screenSize);
}

void AdOverlay::pointerUp(Vec2 p, Vec2 screenSize, const FontMetrics& metrics) {
  // Takes the press and clears it in one step, so every way out below leaves no press behind for a
  // later release.
  const std::optional<PressedClose> pressed = std::exchange(pressed_, std::nullopt);
  AdScreen* ads = screen();
  if (!pressed || !ads) return;
  // The ad is read again, not remembered from the press: it may have ended, changed or lost its
  // close button since. Any of these means that the release closes nothing.
  const std::optional<FullScreenAd> ad = ads->fullScreen();
  if (!ad || !ad->closable || !onClose(*pressed, *ad)) return;
  if (layoutFullScreenAd(*ad, screenSize, metrics).closeTarget.contains(p)) ads->close();
}

// Returns true for any full-screen ad, closable or not, so the key does not reach the game behind
// it.
bool AdOverlay::back() {
  AdScreen* ads = screen();
  if (!ads || !ads->fullScreen()) return false;
  // A finger may still be down on the close button; forgetting it keeps its release from acting
  // after the key has been handled.
  pressed_.reset();
  ads->close();  // does nothing while there is no close button
  return true;
}

// Paints back to front, either the banners or the one full-screen ad. The pointer matters only for
// the pressed look of the close button.
void AdOverlay::draw(Painter2D& painter, Vec2 screenSize, Vec2 pointer) const {
  const AdScreen* ads = screen();
  if (!ads) return;
  const float u = overlayUnit(screenSize);
  const TrueTypeFont& font = painter.font();
  const std::optional<FullScreenAd> full = ads->fullScreen();

  if (!full) {
    // Banners only show while no full-screen ad covers them.
    for (const BannerOnScreen& b : ads->banners()) {
      const Rect r = bannerArea(b, screenSize);
      const Look look = lookOf("admob");
      // Every size inside the banner is a fraction of its height, so the contents scale with
      // whatever area bannerArea gives.
      const float h = r.height();
      painter.rect(r, kCard);
      // A border along the top edge, at least one pixel thick so that it does not vanish on small
      // screens.
      painter.rect({{r.min.x, r.max.y - std::max(1.0f, u)}, r.max}, UiColor::rgb(0xC9CFDA));
      const std::string badge = b.testAd ? "Test ad" : "Ad";
      const float badgeWidth = widthOf(badge, h * 0.22f, true, font) + h * 0.24f;
      // Sits in the upper left. In a banner 100 high it spans 54 to 88 from the bottom, above the
      // lower half where the unit id goes.
      const Rect badgeBox{{r.min.x + h * 0.12f, r.max.y - h * 0.12f - h * 0.34f},
                          {r.min.x + h * 0.12f + badgeWidth, r.max.y - h * 0.12f}};
      painter.roundedRect(badgeBox, h * 0.08f, b.testAd ? kTestBadge : look.accent);
      painter.text(line(badge, h * 0.22f, true, b.testAd ? kInk : UiColor::white(), badgeBox, Align::Center, font), 1,
                   false);
      const float actionWidth = widthOf("Open", h * 0.26f, true, font) + h * 0.5f;
      const Rect action{{r.max.x - h * 0.16f - actionWidth, r.min.y + h * 0.2f},
                        {r.max.x - h * 0.16f, r.max.y - h * 0.2f}};
      painter.roundedRect(action, action.height() * 0.5f, look.accent);
      painter.text(line("Open", h * 0.26f, true, UiColor::white(), action, Align::Center, font), 1, false);
      // The space between badge and button. Only its left and right ends are used: the title takes
      // both, while the unit id starts at the banner's edge, below the badge, and shares the right
      // end.
      const Rect textBox{{badgeBox.max.x + h * 0.16f, r.min.y}, {action.min.x - h * 0.16f, r.max.y}};
      painter.text(line("Simulated banner", h * 0.3f, true, kInk,
                        {{textBox.min.x, r.min.y + h * 0.5f}, {textBox.max.x, r.max.y - h * 0.08f}}, Align::Left, font),
                   1, false);
      painter.text(
          line(b.unitId, h * 0.22f, false, kMutedInk,
               {{r.min.x + h * 0.12f, r.min.y + h * 0.08f}, {textBox.max.x, r.min.y + h * 0.5f}}, Align::Left, font),
          1, false);
    }
    return;
  }

  const FullScreenAdLayout layout = layoutFullScreenAd(*full, screenSize, font);
  const Look look = lookOf(full->network);
  painter.rect(layout.screen, look.background);
  // A soft band of the accent across the lower half, so the page reads as a designed creative, not an error.
  painter.shadow({{-screenSize.x * 0.2f, -screenSize.y * 0.5f}, {screenSize.x * 1.2f, screenSize.y * 0.25f}}, 0,
                 screenSize.y * 0.35f, withAlpha(look.accent, 0.35f));

  painter.roundedRect(layout.badge, 8 * u, full->testAd ? kTestBadge : UiColor{0, 0, 0, 0.35f});
  painter.text(layout.badgeText, 1, false);
  painter.text(layout.source, 1, false);
  if (layout.countdown.width() > 0) {
    painter.roundedRect(layout.countdown, layout.countdown.height() * 0.5f, UiColor{0, 0, 0, 0.4f});
    painter.text(layout.countdownText, 1, false);
  }

  painter.shadow(layout.creative, 18 * u, 28 * u, {0, 0, 0, 0.4f});
  painter.roundedRect(layout.creative, 18 * u, kCard);
  painter.roundedRect(layout.icon, 28 * u, look.accent);
  const Vec2 ic = layout.icon.center();
  const float r = layout.icon.width() * 0.26f;
  // The icon follows the kind: a spark for an interstitial, a play mark for every other kind.
  if (full->kind == "interstitial") {
    // A four-pointed spark.
    const Vec2 spark[8] = {{ic.x, ic.y + r * 1.3f}, {ic.x + r * 0.3f, ic.y + r * 0.3f},
                           {ic.x + r * 1.3f, ic.y}, {ic.x + r * 0.3f, ic.y - r * 0.3f},
                           {ic.x, ic.y - r * 1.3f}, {ic.x - r * 0.3f, ic.y - r * 0.3f},
                           {ic.x - r * 1.3f, ic.y}, {ic.x - r * 0.3f, ic.y + r * 0.3f}};
    // The star is concave, so it is filled as eight triangles, two for each tip: one with the next
    // notch and one with the previous, both meeting at the centre. Adding 7 modulo 8 steps back by
    // one without going negative, so tip 0 pairs with notch 7.
    for (int i = 0; i < 8; i += 2) {
      const Vec2 piece[3] = {spark[i], spark[(i + 1) % 8], ic};
      const Vec2 other[3] = {spark[i], ic, spark[(i + 7) % 8]};
      painter.polygon(piece, 3, UiColor::white());
      painter.polygon(other, 3, UiColor::white());
    }
  } else {
    // A play mark: it is a video.
    const Vec2 play[3] = {{ic.x - r * 0.7f, ic.y + r}, {ic.x + r * 1.0f, ic.y}, {ic.x - r * 0.7f, ic.y - r}};
    painter.polygon(play, 3, UiColor::white());
  }
  painter.text(layout.headline, 1, false);
  painter.text(layout.body, 1, false);
  painter.roundedRect(layout.action, layout.action.height() * 0.5f, look.accent);
  painter.text(layout.actionText, 1, false);

  if (layout.closeButton.width() > 0) {
    // The same conditions as in pointerUp(): the button looks pressed only while letting go would
    // close this ad, and sliding off it restores the normal colour.
    const bool down = pressed_ && onClose(*pressed_, *full) && layout.closeTarget.contains(pointer);
    const Vec2 cc = layout.closeButton.center();
    const float half = layout.closeButton.width() * 0.5f;
    painter.shadow(layout.closeButton, half, 10 * u, {0, 0, 0, 0.35f});
    painter.roundedRect(layout.closeButton, half, down ? shade(kCard, 0.8f) : kCard);
    const float arm = half * 0.4f;
    painter.line({cc.x - arm, cc.y - arm}, {cc.x + arm, cc.y + arm}, 4 * u, kInk);
    painter.line({cc.x - arm, cc.y + arm}, {cc.x + arm, cc.y - arm}, 4 * u, kInk);
  }
}

}  // namespace platform
