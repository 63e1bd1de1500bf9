// The interface's icon set: the names the game gives its icons (engine::Icon::name, the icon font's own names)
// and the code points of their glyphs in Material Icons (fonts-material-design-icons-iconfont), whose ligatures
// stb_truetype cannot read. A name missing here is not an icon the font can draw.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

std::optional<char32_t> iconCodepoint(std::string_view name);
// Every name of the set, sorted.
std::vector<std::string_view> iconNames();
// Names the renderer draws as shapes of its own on every machine, with or without the icon font.
bool isDrawnIcon(std::string_view name);

}  // namespace platform
