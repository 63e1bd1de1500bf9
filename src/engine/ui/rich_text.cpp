// Rich text parsing: one pass over the text with a stack per nesting tag.
#include "engine/ui/rich_text.h"

#include <charconv>
#include <optional>

#include "engine/text/parse_number.h"

namespace engine {

namespace {

std::optional<unsigned> parseHex(std::string_view digits) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars stops at the first character that is not a hex digit, so the end check is what
  // refuses "12zz34" instead of reading it as 0x12.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<UiColor> parseColor(std::string_view v) {
  if (!v.empty() && v.front() == '#') {
    v.remove_prefix(1);
    // Counted after the '#' is gone. Eight digits carry opacity in the last two: "#ff000080" gives
    // rgb 0xff0000 and alpha 128/255, about 0.5.
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    const auto rgb = parseHex(v.substr(0, 6));
    if (!rgb) return std::nullopt;
    float alpha = 1;
    if (v.size() == 8) {
      const auto a = parseHex(v.substr(6, 2));
      if (!a) return std::nullopt;
      alpha = float(*a) / 255.0f;
    }
    return UiColor::rgb(*rgb, alpha);
  }
  struct Named {
    std::string_view name;
    unsigned rgb;
  };
  static constexpr Named kNames[] = {{"red", 0xff0000},    {"green", 0x00ff00}, {"blue", 0x0000ff},
                                     {"white", 0xffffff},  {"black", 0x000000}, {"yellow", 0xffff00},
                                     {"orange", 0xffa500}, {"grey", 0x808080},  {"gray", 0x808080}};
  for (const Named& n : kNames)
    if (v == n.name) return UiColor::rgb(n.rgb);
  return std::nullopt;
}

std::optional<float> parseSize(std::string_view v, float currentSize) {
  const bool percent = !v.empty() && v.back() == '%';
  if (percent) v.remove_suffix(1);
  const std::optional<float> value = parseFloat(v);
  // Written as a negated >= so that a NaN is refused along with negative sizes.
  if (!value || !(*value >= 0)) return std::nullopt;
  // The percentage applies to the innermost open size, so it compounds: with a base of 32, 50%
  // gives 16 and another 50% inside it gives 8.
  return percent ? currentSize * *value / 100.0f : *value;
}

std::string_view unquote(std::string_view v) {
  // The length check keeps a lone quote from counting as both its opening and its closing mark.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The style state while reading; each tag either changes it (and is consumed) or is left as text.
struct Styler {
  // Depths rather than flags: after two nested <b> tags, the first </b> leaves the text bold.
  int bold = 0;
  int italic = 0;
  // walk() puts the base colour and size at the bottom of these stacks and apply() never pops the
  // last entry, so back() is valid throughout.
  std::vector<UiColor> colors;
  std::vector<float> sizes;

  bool apply(std::string_view tag) {
    if (tag == "b" || tag == "i") {
      ++(tag == "b" ? bold : italic);
      return true;
    }
    if (tag == "/b" || tag == "/i") {
      int& depth = tag == "/b" ? bold : italic;
      // Stopping at zero keeps a stray </b> from cancelling a <b> that comes later.
      if (depth > 0) --depth;
      return true;
    }
    if (tag == "/color") {
      if (colors.size() > 1) colors.pop_back();
      return true;
    }
    if (tag == "/size") {
      if (sizes.size() > 1) sizes.pop_back();
      return true;
    }
    if (tag.starts_with("color=")) {
      const auto c = parseColor(unquote(tag.substr(6)));
      if (c) colors.push_back(*c);
      return c.has_value();
    }
    if (tag.starts_with("size=")) {
      const auto s = parseSize(unquote(tag.substr(5)), sizes.back());
      if (s) sizes.push_back(*s);
      return s.has_value();
    }
    return false;
  }
};

template <class Emit>
void walk(std::string_view text, UiColor baseColor, float baseSize, Emit&& emit) {
  Styler style;
  style.colors.push_back(baseColor);
  style.sizes.push_back(baseSize);
  size_t i = 0;
  size_t runStart = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) break;  // no tag can close from here on: the rest is text
    // Flush first: the text so far keeps the style it was written in. Should the tag turn out to be plain text,
    // the next piece has the same style and parseRichText joins the two again.
    emit(text.substr(runStart, i - runStart), style);
    runStart = i;
    // A refused tag moves the scan past its '<' only, because a real tag may start before the '>'
    // that was found. In "3 < 5 <b>x</b>" the first try reads " 5 <b" and fails; the scan then
    // reaches <b> itself.
    if (style.apply(text.substr(i + 1, close - i - 1)))
      i = runStart = close + 1;
    else
      ++i;
  }
  emit(text.substr(runStart), style);
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, UiColor baseColor, float baseSize) {
  std::vector<TextRun> runs;
  walk(text, baseColor, baseSize, [&](std::string_view piece, const Styler& s) {
    // Adjacent tags, or one at either end of the text, make walk() emit empty pieces.
    if (piece.empty()) return;
    TextRun run{std::string(piece), s.bold > 0, s.italic > 0, s.colors.back(), s.sizes.back()};
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.bold == run.bold && last.italic == run.italic && last.color == run.color && last.size == run.size) {
        last.text += run.text;
        return;
      }
    }
    runs.push_back(std::move(run));
  });
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The colour and size are arbitrary here: neither affects which tags are consumed, so the result
  // matches the joined text of parseRichText's runs.
  walk(text, UiColor::white(), 1.0f, [&](std::string_view piece, const Styler&) { out += piece; });
  return out;
}

}  // namespace engine
