// The interface's icon set: the names the game gives its icons (engine::Icon::name, the icon font's own names)
// and the code points of their glyphs in Material Icons (fonts-material-design-icons-iconfont), whose ligatures
// stb_truetype cannot read. A name missing here is not an icon the font can draw.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

std::optional<char32_t> iconCodepoint(std::string_view name);

}  // namespace platform
