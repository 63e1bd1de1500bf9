// ID cards and passports drawn from data: their size, the portrait's colours where the layout puts them, every
// field showing on the document, and the same data always giving the same pixels.
#include "engine/render/documents.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "common/sample_document.h"

using engine::DocumentData;
using engine::PixelRect;
using engine::Rgba;

namespace {

// Returned by value, so each test changes data of its own and no change reaches another test.
DocumentData sample(std::string kind) { return testing_support::sampleDocument(std::move(kind)); }

// What one kind of document must look like. The photo block is in document pixels with y growing
// downwards: hair is looked for near its top, the shirt at its bottom.
struct Kind {
  const char* kind;
  int width, height;
  PixelRect photo;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside Kind; without it
// a failing case would be shown as the struct's raw bytes.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.kind; }

// Each TEST_P on this fixture runs once per Kind in the instantiation below, so a new kind needs
// only a new row there.
class RenderDocument : public ::testing::TestWithParam<Kind> {};

TEST_P(RenderDocument, HasItsSizeAndThePortraitInItsColoursWhereTheLayoutSays) {
  const Kind k = GetParam();
  const DocumentData d = sample(k.kind);
  const auto t = engine::drawDocument(d);
  ASSERT_EQ(t->width(), k.width);
  ASSERT_EQ(t->height(), k.height);
  const PixelRect p = k.photo;
  // The portrait is sampled down its middle column. In a block 100 pixels high the rows would be
  // 15 for hair, 45 for skin and 97 for the shirt. The multiplication comes before the division
  // because 15 / 100 alone is 0 in integers.
  const int cx = p.x + p.w / 2;
  EXPECT_EQ(t->pixel(p.x + 2, p.y + 2), d.photo.background) << "top-left corner";
  // Same row as the shirt sample below, so the shoulders must stop short of the corner.
  EXPECT_EQ(t->pixel(p.x + p.w - 3, p.y + p.h - 3), d.photo.background) << "bottom-right corner";
  EXPECT_EQ(t->pixel(cx, p.y + p.h * 15 / 100), d.photo.hair);
  EXPECT_EQ(t->pixel(cx, p.y + p.h * 45 / 100), d.photo.skin);
  EXPECT_EQ(t->pixel(cx, p.y + p.h - 3), d.photo.shirt);
  EXPECT_NE(t->pixel(p.x - 1, p.y + p.h / 2), d.photo.background) << "the frame just outside the block";
}

TEST_P(RenderDocument, EveryFieldShowsOnTheDocument) {
  const DocumentData base = sample(GetParam().kind);
  const auto basePixels = engine::drawDocument(base)->pixels();
  // Each entry alters one field. Its new value must differ from the sample's, or the test fails
  // even though the field is drawn. The number ends in 208 where the texture name below has 209,
  // so even one digit must show.
  const std::pair<const char*, std::function<void(DocumentData&)>> changes[] = {
      {"name", [](DocumentData& d) { d.name = "Mara Tollem"; }},
      {"number", [](DocumentData& d) { d.number = "K4471-208"; }},
      {"nationality", [](DocumentData& d) { d.nationality = "Ostrandi"; }},
      {"date of birth", [](DocumentData& d) { d.dateOfBirth = "14/03/1989"; }},
      {"skin",
       [](DocumentData& d) {
         d.photo.skin = {150, 110, 80, 255};
       }},
      {"hair",
       [](DocumentData& d) {
         d.photo.hair = {200, 170, 90, 255};
       }},
      {"shirt",
       [](DocumentData& d) {
         d.photo.shirt = {40, 120, 60, 255};
       }},
      {"scheme",
       [](DocumentData& d) {
         d.scheme = engine::DocumentScheme{
             {250, 250, 250, 255}, {0, 90, 60, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {80, 80, 80, 255}};
       }},
  };
  for (const auto& [field, change] : changes) {
    // A new copy for each field: if changes piled up, the first visible one would hide every later
    // field that is not drawn.
    DocumentData d = base;
    change(d);
    EXPECT_NE(engine::drawDocument(d)->pixels(), basePixels) << "changing the " << field << " changed nothing";
  }
}

TEST_P(RenderDocument, TheSameDataGiveTheSamePixels) {
  const DocumentData d = sample(GetParam().kind);
  const auto a = engine::drawDocument(d);
  const auto b = engine::drawDocument(d);
  // This compares the pointers, the next line the contents: two textures, equal pixel by pixel.
  EXPECT_NE(a, b) << "each call draws a texture of its own";
  EXPECT_EQ(a->pixels(), b->pixels());
  // The texture is named by kind and number, as in "passport:K4471-209".
  EXPECT_EQ(a->name(), std::string(GetParam().kind) + ":K4471-209");
}

TEST_P(RenderDocument, OverlongTextIsCutOffAtTheEdge) {
  DocumentData d = sample(GetParam().kind);
  // 200 wide letters must neither widen the texture nor break the drawing.
  d.name = std::string(200, 'W');
  d.nationality = "@@@ ~~~";  // characters the font lacks still draw (as boxes)
  const auto t = engine::drawDocument(d);
  EXPECT_EQ(t->width(), GetParam().width);
  EXPECT_NE(t->pixels(), engine::drawDocument(sample(GetParam().kind))->pixels());
}

TEST(RenderDocuments, ALongNationalityNeverPrintsOverThePassportsTitle) {
  DocumentData d = sample("passport");
  const auto plain = engine::drawPassport(d);
  // One name of 24 characters and one of 43, so both a long and a very long nationality are tried.
  for (const char* nationality : {"United Veskaran Republic", "Federated Isles of the Northern Ostrand Sea"}) {
    d.nationality = nationality;
    const auto t = engine::drawPassport(d);
    // The guarded strip runs from the left edge to the title's end plus one glyph advance, so the
    // nationality must also leave a gap after the title.
    const int titleEnd = engine::kBandTitleX + engine::textWidth(engine::kPassportTitle, 2) + engine::kGlyphAdvance;
    for (int y = 0; y < engine::kBandHeight; ++y)
      for (int x = 0; x < titleEnd; ++x)
        ASSERT_EQ(t->pixel(x, y), plain->pixel(x, y)) << nationality << " reaches the title at " << x << "," << y;
    // Without this, a passport that dropped a long nationality altogether would pass.
    EXPECT_NE(t->pixels(), plain->pixels()) << nationality << " shows";
  }
}

// The last argument names each case after its kind. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, RenderDocument,
                         ::testing::Values(Kind{"id", engine::kIdCardWidth, engine::kIdCardHeight, engine::kIdPhoto},
                                           Kind{"passport", engine::kPassportWidth, engine::kPassportHeight,
                                                engine::kPassportPhoto}),
                         [](const auto& param) { return std::string(param.param.kind); });

TEST(RenderDocuments, TheKindPicksTheDocumentAndAnUnknownKindIsRefused) {
  DocumentData d = sample("passport");
  EXPECT_EQ(engine::drawDocument(d)->pixels(), engine::drawPassport(d)->pixels());
  // Called directly, each function draws its own document whatever d.kind says; only drawDocument
  // looks at the kind.
  EXPECT_NE(engine::drawIdCard(d)->pixels(), engine::drawPassport(d)->pixels());
  d.kind = "visa";
  EXPECT_THROW(engine::drawDocument(d), std::invalid_argument);
}

TEST(RenderDocuments, EachKindHasItsOwnDefaultScheme) {
  // One set of data goes to both functions, so the default scheme comes from the function called,
  // not from the data's kind.
  DocumentData d = sample("id");
  const auto card = engine::drawIdCard(d);
  const auto passport = engine::drawPassport(d);
  EXPECT_EQ(card->pixel(2, 2), engine::kIdCardScheme.band);
  EXPECT_EQ(passport->pixel(2, 2), engine::kPassportScheme.band);
  // Near the right edge and 60 rows below the photo's top, a spot that must be bare background.
  EXPECT_EQ(card->pixel(card->width() - 2, engine::kIdPhoto.y + 60), engine::kIdCardScheme.background);
}

}  // namespace
