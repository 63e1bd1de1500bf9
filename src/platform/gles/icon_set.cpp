// The code points, as the package's own list (scss/_variables.scss) gives them.
#include "platform/gles/icon_set.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Sorted by name, for a binary search.
constexpr std::array<std::pair<std::string_view, char32_t>, 35> kIcons{{
    {"apps", 0xe5c3}, {"arrow_back", 0xe5c4}, {"auto_awesome", 0xe65f}, {"badge", 0xea67}, {"block", 0xe14b},
    {"check", 0xe5ca}, {"chevron_left", 0xe5cb}, {"chevron_right", 0xe5cc}, {"close", 0xe5cd},
    {"directions_car", 0xe531}, {"document_scanner", 0xe5fa}, {"exit_to_app", 0xe879}, {"gavel", 0xe90e},
    {"home", 0xe88a}, {"info", 0xe88e}, {"lightbulb", 0xe0f0}, {"local_police", 0xef56}, {"lock", 0xe897},
    {"lock_open", 0xe898}, {"music_note", 0xe405}, {"ondemand_video", 0xe63a}, {"pause", 0xe034}, {"person", 0xe7fd},
    {"play_arrow", 0xe037}, {"replay", 0xe042}, {"settings", 0xe8b8}, {"shopping_cart", 0xe8cc},
    {"skip_next", 0xe044}, {"star", 0xe838}, {"storefront", 0xea12}, {"thumb_up", 0xe8dc}, {"tune", 0xe429},
    {"visibility", 0xe8f4}, {"volume_off", 0xe04f}, {"volume_up", 0xe050},
}};
// Pairs compare by name first. A misplaced entry stops the build; without this check the binary
// search could silently miss names that are in the table.
static_assert(std::is_sorted(kIcons.begin(), kIcons.end()), "keep the icon table sorted by name");

}  // namespace

std::optional<char32_t> iconCodepoint(std::string_view name) {
  const auto it = std::lower_bound(kIcons.begin(), kIcons.end(), name,
                                   [](const auto& entry, std::string_view n) { return entry.first < n; });
  // The search gives the first name not less than the one sought, which need not be equal to it:
  // "car" lands on "check", and a name after "volume_up" lands on the end. Hence both tests.
  if (it == kIcons.end() || it->first != name) return std::nullopt;
  return it->second;
}

// The views point at string literals, so they stay valid for the whole run.
std::vector<std::string_view> iconNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : kIcons) names.push_back(entry.first);
  return names;
}

// The two sets overlap only in part: "star" is in the table as well, whereas iconCodepoint() has
// nothing for "coin".
bool isDrawnIcon(std::string_view name) { return name == "coin" || name == "star"; }

}  // namespace platform
