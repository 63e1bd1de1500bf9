// The interface's icons: every name of the icon set has its glyph in the Material Icons font the game reads (a
// wrong code point would draw the font's empty box), every icon a screen of the game names is one the renderer
// can draw, and without the icon font there is no font object, with a reason that names the file and the package.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "desktop/desktop_support.h"
#include "engine/ui/widgets.h"
#include "platform/gles/font.h"
#include "platform/gles/icon_set.h"

namespace {

using platform::TrueTypeFont;
using testing::HasSubstr;

TEST(IconFont, EveryIconOfTheSetHasItsGlyphInTheFont) {
  std::string why;
  const auto icons = TrueTypeFont::loadIcons(TrueTypeFont::defaultIconDirectory(), &why);
  ASSERT_TRUE(icons) << why;
  for (std::string_view name : platform::iconNames()) {
    const auto code = platform::iconCodepoint(name);
    ASSERT_TRUE(code) << name;
    EXPECT_TRUE(icons->hasGlyph(*code)) << name << " has no glyph at U+" << std::hex << unsigned(*code);
    EXPECT_GT(icons->render(platform::FontStyle::Regular, *code, 48).width, 10) << name << " draws nothing";
  }
  EXPECT_FALSE(platform::iconCodepoint("no_such_icon"));
}

TEST(IconFont, WithoutTheFileThereIsNoIconFontAndTheReasonNamesTheFileAndThePackage) {
  testing_support::TempDir dir;
  const testing_support::FontFolder empty(dir.path() / "icons");
  std::string why;
  EXPECT_FALSE(TrueTypeFont::loadIcons(empty.path(), &why));
  EXPECT_THAT(why, HasSubstr((empty / TrueTypeFont::iconFaceFile()).string()));
  EXPECT_THAT(why, HasSubstr("no such file"));
  EXPECT_THAT(why, HasSubstr("install fonts-material-design-icons-iconfont"));
  empty.write(TrueTypeFont::iconFaceFile(), "<html>404</html>");
  EXPECT_FALSE(TrueTypeFont::loadIcons(empty.path(), &why));
  EXPECT_THAT(why, HasSubstr("not a TrueType font"));
}

// Every screen a player can reach from the main menu, and play with its cards: each icon on them is one of the
// set or a shape the renderer draws itself.
class ScreenIcons : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    runToMainMenu();
  }
  void checkIcons() {
    for (const engine::Icon* icon : world().findAllOfType<engine::Icon>(false)) {
      EXPECT_TRUE(platform::iconCodepoint(icon->name) || platform::isDrawnIcon(icon->name))
          << icon->object().name() << " names the icon '" << icon->name << "', which nothing draws";
      ++seen_;
    }
  }
  void clickNamed(const char* name) {
    auto all = world().findAll(name, true);
    ASSERT_FALSE(all.empty()) << name;
    ASSERT_TRUE(all.back()->getComponent<engine::Button>()->click()) << name;
    runSeconds(0.5);
  }
  size_t seen_ = 0;
};

TEST_F(ScreenIcons, EveryIconOnEveryScreenIsOneTheRendererDraws) {
  checkIcons();
  for (const char* screen : {"PlayBtn", "ShopBtn", "SettingsBtn", "CharacterSelectionBtn"}) {
    ASSERT_NO_FATAL_FAILURE(clickNamed(screen));
    checkIcons();
    ASSERT_NO_FATAL_FAILURE(clickNamed("BackBtn"));
  }
  ASSERT_NO_FATAL_FAILURE(clickNamed("PlayBtn"));
  ASSERT_NO_FATAL_FAILURE(clickNamed("Level1"));
  runSeconds(4);
  ASSERT_NO_FATAL_FAILURE(clickNamed("PauseBtn"));
  checkIcons();
  EXPECT_GT(seen_, 30u) << "the screens show their icons";
}

}  // namespace
