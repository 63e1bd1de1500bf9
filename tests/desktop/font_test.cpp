// The interface font on what a machine really has: the two upright faces of fonts-dejavu-core are all it needs
// (the oblique styles are those faces slanted, measured as upright), a bold face that is missing or broken is
// replaced by the regular one with one warning, and without a readable regular face there is no font, with a
// reason that names the file and the package to install.
#include "platform/gles/font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "desktop/desktop_support.h"

using platform::FontStyle;
using platform::GlyphBitmap;
using platform::TrueTypeFont;
using testing::HasSubstr;
using testing_support::FontFolder;

namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";

struct Loaded {
  std::unique_ptr<TrueTypeFont> font;
  std::string error;
  std::vector<std::string> warnings;
};

class FontFiles : public testing::Test {
 protected:
  Loaded load() {
    Loaded l;
    l.font = TrueTypeFont::load(fonts_.path(), &l.error, &l.warnings);
    return l;
  }
  testing_support::TempDir dir_;
  FontFolder fonts_{dir_.path() / "fonts"};
};

TEST_F(FontFiles, TheGameReadsTheTwoFacesOfTheCorePackageAndNothingElse) {
  EXPECT_EQ(TrueTypeFont::faceFiles(), (std::vector<std::string>{kRegular, kBold}));
  fonts_.link(kRegular);
  fonts_.link(kBold);
  // Oblique files beside them (fonts-dejavu-extra's names) are not the game's: garbage there changes nothing.
  fonts_.write("DejaVuSans-Oblique.ttf", "not a font");
  fonts_.write("DejaVuSans-BoldOblique.ttf", "not a font");
  const Loaded l = load();
  ASSERT_TRUE(l.font) << l.error;
  EXPECT_THAT(l.warnings, testing::IsEmpty());
  EXPECT_GT(l.font->advance(FontStyle::Bold, U'W', 40), l.font->advance(FontStyle::Regular, U'W', 40))
      << "bold text is drawn with the bold face";
}

// A face file as a machine may have it instead of the font.
struct BrokenFace {
  const char* name;
  std::function<void(const FontFolder&, const std::string&)> make;
  const char* reason;
};

const BrokenFace kBrokenFaces[] = {
    {"Missing", [](const FontFolder&, const std::string&) {}, "no such file"},
    {"Empty", [](const FontFolder& f, const std::string& file) { f.write(file, ""); }, "not a TrueType font"},
    {"Text", [](const FontFolder& f, const std::string& file) { f.write(file, "<html>404 Not Found</html>"); },
     "not a TrueType font"},
    // Cut inside the table directory, and after it with the tables it lists beyond the end: stb_truetype would
    // read past the buffer (AddressSanitizer sees it), so the loader has to refuse both.
    {"CutInItsTableDirectory", [](const FontFolder& f, const std::string& file) { f.cutShort(file, 100); },
     "not a TrueType font"},
    {"CutAfterItsTableDirectory", [](const FontFolder& f, const std::string& file) { f.cutShort(file, 4096); },
     "not a TrueType font"},
    {"AFolder", [](const FontFolder& f, const std::string& file) { std::filesystem::create_directory(f / file); },
     "not a file"},
};

void PrintTo(const BrokenFace& c, std::ostream* out) { *out << c.name; }

class BrokenBoldFace : public FontFiles, public testing::WithParamInterface<BrokenFace> {};

TEST_P(BrokenBoldFace, IsReplacedByTheRegularFaceWithOneWarningThatSaysWhatToInstall) {
  fonts_.link(kRegular);
  GetParam().make(fonts_, kBold);
  const Loaded l = load();
  ASSERT_TRUE(l.font) << l.error;
  ASSERT_EQ(l.warnings.size(), 1u);
  EXPECT_THAT(l.warnings[0], HasSubstr("\"" + (fonts_ / kBold).string() + "\""));
  EXPECT_THAT(l.warnings[0], HasSubstr(GetParam().reason));
  EXPECT_THAT(l.warnings[0], HasSubstr("fonts-dejavu-core"));
  EXPECT_THAT(l.warnings[0], HasSubstr("regular face"));
  const TrueTypeFont& font = *l.font;
  EXPECT_EQ(font.advance(FontStyle::Bold, U'W', 40), font.advance(FontStyle::Regular, U'W', 40));
  EXPECT_EQ(font.render(FontStyle::Bold, U'W', 40).coverage, font.render(FontStyle::Regular, U'W', 40).coverage);
  EXPECT_EQ(font.render(FontStyle::BoldItalic, U'W', 40).coverage, font.render(FontStyle::Italic, U'W', 40).coverage);
}

class BrokenRegularFace : public FontFiles, public testing::WithParamInterface<BrokenFace> {};

TEST_P(BrokenRegularFace, LeavesNoFontAndTheReasonNamesTheFileAndThePackage) {
  fonts_.link(kBold);
  GetParam().make(fonts_, kRegular);
  const Loaded l = load();
  EXPECT_FALSE(l.font);
  EXPECT_THAT(l.error, HasSubstr("\"" + (fonts_ / kRegular).string() + "\""));
  EXPECT_THAT(l.error, HasSubstr(GetParam().reason));
  EXPECT_THAT(l.error, HasSubstr("fonts-dejavu-core"));
}

auto caseName = [](const testing::TestParamInfo<BrokenFace>& c) { return std::string(c.param.name); };
INSTANTIATE_TEST_SUITE_P(Table, BrokenBoldFace, testing::ValuesIn(kBrokenFaces), caseName);
INSTANTIATE_TEST_SUITE_P(Table, BrokenRegularFace, testing::ValuesIn(kBrokenFaces), caseName);

// ---- the oblique styles -------------------------------------------------------------------------------------------

// How far a glyph's ink leans: the horizontal drift of each row's ink centre per row upwards, fitted over the
// rows (positive leans right, as italics do).
double lean(const GlyphBitmap& g) {
  double n = 0, sy = 0, sx = 0, syy = 0, sxy = 0;
  for (int row = 0; row < g.height; ++row) {
    double ink = 0, moment = 0;
    for (int col = 0; col < g.width; ++col) {
      const double c = g.coverage[size_t(row) * size_t(g.width) + size_t(col)];
      ink += c;
      moment += c * (col + 0.5);
    }
    if (ink < 1) continue;
    const double y = -row, x = moment / ink;  // rows count downwards
    n += 1, sy += y, sx += x, syy += y * y, sxy += x * y;
  }
  return (n * sxy - sx * sy) / (n * syy - sy * sy);
}

double inkOf(const GlyphBitmap& g) {
  double sum = 0;
  for (unsigned char c : g.coverage) sum += c;
  return sum / 255.0;
}

struct ObliqueCase {
  const char* name;
  FontStyle oblique, upright;
};

void PrintTo(const ObliqueCase& c, std::ostream* out) { *out << c.name; }

class Oblique : public testing::TestWithParam<ObliqueCase> {};

TEST_P(Oblique, IsTheUprightFaceSlantedByTwelveDegreesWithNothingCutOff) {
  const TrueTypeFont& font = testing_support::interfaceFont();
  const double tan12 = std::tan(12.0 * std::numbers::pi / 180.0);
  for (const char32_t c : {U'l', U'I', U'|'}) {
    SCOPED_TRACE(std::string(1, char(c)));
    const GlyphBitmap upright = font.render(GetParam().upright, c, 64);
    const GlyphBitmap slanted = font.render(GetParam().oblique, c, 64);
    ASSERT_GT(upright.height, 20);
    EXPECT_NEAR(lean(upright), 0.0, 0.02);
    EXPECT_NEAR(lean(slanted), tan12, 0.02);
    // A shear keeps the area: a bitmap box too small for the leaning glyph would cut ink off.
    EXPECT_NEAR(inkOf(slanted), inkOf(upright), inkOf(upright) * 0.02);
    EXPECT_NEAR(slanted.top, upright.top, 1) << "on the same baseline, as tall";
    EXPECT_NEAR(slanted.height, upright.height, 1);
    EXPECT_GT(slanted.width, upright.width) << "the box widens by the lean";
  }
}

TEST_P(Oblique, MeasuresAsTheUprightFaceSoItsTextLaysOutWhereItIsDrawn) {
  const TrueTypeFont& font = testing_support::interfaceFont();
  const std::u32string text = U"AVWa To, Passport 12";
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(font.advance(GetParam().oblique, text[i], 24), font.advance(GetParam().upright, text[i], 24));
    if (i + 1 < text.size()) {
      EXPECT_EQ(font.kerning(GetParam().oblique, text[i], text[i + 1], 24),
                font.kerning(GetParam().upright, text[i], text[i + 1], 24));
    }
  }
  EXPECT_EQ(font.render(GetParam().oblique, U' ', 24).width, 0) << "a space has no ink, slanted or not";
}

INSTANTIATE_TEST_SUITE_P(Table, Oblique,
                         testing::Values(ObliqueCase{"Italic", FontStyle::Italic, FontStyle::Regular},
                                         ObliqueCase{"BoldItalic", FontStyle::BoldItalic, FontStyle::Bold}),
                         [](const testing::TestParamInfo<ObliqueCase>& c) { return std::string(c.param.name); });

}  // namespace
