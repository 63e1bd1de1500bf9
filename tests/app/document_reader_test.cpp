// The document reader against documents drawn by the engine: every field reads back as the document shows it
// (capitals, cut off at the edge, boxes for missing glyphs), portraits read their colours, two documents of one
// holder agree and any visible difference is found, and pictures that are no document read as nothing.
#include "app/document_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/sample_document.h"

using app::DocumentKind;
using app::DocumentReader;
using app::ReadDocument;
using engine::DocumentData;
using engine::Rgba;

namespace {

DocumentData holder(const char* kind) { return testing_support::sampleDocument(kind); }

ReadDocument readBack(const DocumentData& d) {
  const auto picture = engine::drawDocument(d);
  auto read = DocumentReader::read(*picture);
  if (!read) ADD_FAILURE() << "the " << d.kind << " of '" << d.name << "' did not read as a document";
  return read.value_or(ReadDocument{});
}

// One row: what is drawn in a field and how it reads.
struct Text {
  const char* what;
  std::string drawn;
  std::string reads;
};

void PrintTo(const Text& t, std::ostream* os) { *os << t.what; }

const Text kTexts[] = {
    {"capitals and a space", "MARA TOLLEN", "MARA TOLLEN"},
    {"lower case reads as capitals", "Ilse van Dorn", "ILSE VAN DORN"},
    {"digits with 0 against O", "0O0-1I1", "0O0-1I1"},
    {"punctuation of the font", "O'NEIL-RAY, J.(2)", "O'NEIL-RAY, J.(2)"},
    {"every sign", "#+!?:/<>", "#+!?:/<>"},
    {"fifteen glyphs, the most drawn large", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    {"sixteen glyphs, drawn small", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
    {"spaces inside are kept, trailing ones are not seen", "  A  B  ", "  A  B"},
    {"a missing glyph reads as the box", "Jo_Ann", "JO~ANN"},
    {"each byte of a character outside the font is a box", "Zo\xc3\xab", "ZO~~"},
    {"empty", "", ""},
    // Small glyphs are 6 pixels apart from x 128: the 32nd ends at pixel 318, the 33rd would start at 320.
    {"cut off at the edge after 32 glyphs", "WILHELMINA-AUGUSTA KARAVANOVSKA-DE LA FONTAINE",
     "WILHELMINA-AUGUSTA KARAVANOVSKA-"},
};

class DocumentReaderText : public ::testing::TestWithParam<std::tuple<const char*, Text>> {};

TEST_P(DocumentReaderText, EveryFieldReadsAsTheDocumentShowsIt) {
  const auto& [kind, text] = GetParam();
  // The text in one field at a time, so that a misreading names its field.
  const std::pair<const char*, std::function<std::string&(DocumentData&)>> fields[] = {
      {"name", [](DocumentData& d) -> std::string& { return d.name; }},
      {"number", [](DocumentData& d) -> std::string& { return d.number; }},
      {"nationality", [](DocumentData& d) -> std::string& { return d.nationality; }},
      {"date of birth", [](DocumentData& d) -> std::string& { return d.dateOfBirth; }},
  };
  const std::function<std::string&(ReadDocument&)> readFields[] = {
      [](ReadDocument& r) -> std::string& { return r.name; },
      [](ReadDocument& r) -> std::string& { return r.number; },
      [](ReadDocument& r) -> std::string& { return r.nationality; },
      [](ReadDocument& r) -> std::string& { return r.dateOfBirth; },
  };
  for (size_t i = 0; i < std::size(fields); ++i) {
    DocumentData d = holder(kind);
    fields[i].second(d) = text.drawn;
    ReadDocument r = readBack(d);
    EXPECT_EQ(readFields[i](r), text.reads) << fields[i].first;
    // The other fields are not disturbed by this one.
    EXPECT_EQ(r.name, i == 0 ? text.reads : "MARA TOLLEN");
    EXPECT_EQ(r.dateOfBirth, i == 3 ? text.reads : "14/03/1988");
  }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DocumentReaderText,
                         ::testing::Combine(::testing::Values("id", "passport"), ::testing::ValuesIn(kTexts)));

TEST(DocumentReader, TellsTheKindAndReadsThePortrait) {
  for (const char* kind : {"id", "passport"}) {
    const DocumentData d = holder(kind);
    const ReadDocument r = readBack(d);
    EXPECT_EQ(r.kind, std::string(kind) == "id" ? DocumentKind::IdCard : DocumentKind::Passport) << kind;
    EXPECT_EQ(r.name, "MARA TOLLEN");
    EXPECT_EQ(r.number, "K4471-209");
    EXPECT_EQ(r.nationality, "VESKARAN");
    EXPECT_EQ(r.photo.background, d.photo.background) << kind;
    EXPECT_EQ(r.photo.hair, d.photo.hair) << kind;
    EXPECT_EQ(r.photo.skin, d.photo.skin) << kind;
    EXPECT_EQ(r.photo.shirt, d.photo.shirt) << kind;
  }
}

TEST(DocumentReader, ReadsAnyColourScheme) {
  DocumentData d = holder("id");
  // Light text on dark paper, and a band darker than the paper.
  d.scheme = engine::DocumentScheme{
      {20, 20, 30, 255}, {5, 5, 5, 255}, {200, 200, 0, 255}, {240, 240, 240, 255}, {120, 120, 120, 255}};
  const ReadDocument r = readBack(d);
  EXPECT_EQ(r.name, "MARA TOLLEN");
  EXPECT_EQ(r.number, "K4471-209");
}

// One row: a change to the passport of the holder whose ID card is holder("id"), and what the comparison finds.
struct Change {
  const char* what;
  std::function<void(DocumentData&)> apply;
  std::vector<std::string_view> found;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class DocumentComparison : public ::testing::TestWithParam<Change> {};

TEST_P(DocumentComparison, FindsWhatAPlayerWouldSee) {
  const Change& c = GetParam();
  DocumentData passport = holder("passport");
  c.apply(passport);
  EXPECT_EQ(app::differences(readBack(holder("id")), readBack(passport)), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    CardAgainstPassport, DocumentComparison,
    ::testing::Values(Change{"the same holder", [](DocumentData&) {}, {}},
                      Change{"the same name in other letter case", [](DocumentData& d) { d.name = "MARA tollen"; }, {}},
                      Change{"one letter of the name", [](DocumentData& d) { d.name = "Mara Tollem"; }, {"name"}},
                      Change{"one digit of the number", [](DocumentData& d) { d.number = "K4471-208"; }, {"number"}},
                      Change{"nationality", [](DocumentData& d) { d.nationality = "Ostrandi"; }, {"nationality"}},
                      Change{"date of birth", [](DocumentData& d) { d.dateOfBirth = "14/03/1989"; }, {"date of birth"}},
                      Change{"hair colour",
                             [](DocumentData& d) {
                               d.photo.hair = {200, 180, 60, 255};
                             },
                             {"photo"}},
                      Change{"shirt colour",
                             [](DocumentData& d) {
                               d.photo.shirt = {40, 120, 40, 255};
                             },
                             {"photo"}},
                      Change{"skin a clear step lighter",
                             [](DocumentData& d) {
                               d.photo.skin.r = std::uint8_t(d.photo.skin.r + DocumentReader::kNoticeableChannelStep);
                             },
                             {"photo"}},
                      Change{"photo background a shade too small to see",
                             [](DocumentData& d) {
                               d.photo.background.b =
                                   std::uint8_t(d.photo.background.b - (DocumentReader::kNoticeableChannelStep - 1));
                             },
                             {}},
                      Change{"name and photo",
                             [](DocumentData& d) {
                               d.name = "Mira Tollen";
                               d.photo.hair = {220, 220, 220, 255};
                             },
                             {"name", "photo"}}));

// Both documents show only the first 32 glyphs of a long name: a difference past them cannot be seen.
TEST(DocumentComparison, LongNamesAgreeWhenTheyDifferOnlyPastTheEdge) {
  DocumentData card = holder("id");
  DocumentData passport = holder("passport");
  card.name = "WILHELMINA-AUGUSTA KARAVANOVSKA-DE LA FONTAINE";
  passport.name = "WILHELMINA-AUGUSTA KARAVANOVSKA-VON STEIN";
  EXPECT_TRUE(app::differences(readBack(card), readBack(passport)).empty());
}

TEST(DocumentReader, PicturesThatAreNoDocumentReadAsNothing) {
  // The laptop's idle screen has the card's size but no title.
  EXPECT_FALSE(DocumentReader::read(
      engine::Texture(engine::kIdCardWidth, engine::kIdCardHeight, "idle", Rgba{30, 40, 60, 255})));
  EXPECT_FALSE(DocumentReader::read(engine::Texture(1, 1)));
  // A card whose band title has been painted over.
  auto card = engine::drawIdCard(holder("id"));
  card->fillRect(engine::kBandTitleX, engine::kBandTitleY, 40, 14, Rgba{255, 0, 0, 255});
  EXPECT_FALSE(DocumentReader::read(*card));
  // A passport drawn at the card's size is no card: the size picks the layout, the title must match it.
  auto passport = engine::drawPassport(holder("passport"));
  engine::Texture cropped(engine::kIdCardWidth, engine::kIdCardHeight);
  cropped.blit(*passport, 0, 0);
  EXPECT_FALSE(DocumentReader::read(cropped));
  // A scribble across a field value: the cell no longer matches any glyph.
  auto scribbled = engine::drawIdCard(holder("id"));
  scribbled->fillRect(engine::kFieldX + 3, engine::kIdFieldTops[0] + engine::kFieldValueOffset + 1, 1, 5,
                      Rgba{0, 0, 0, 255});
  EXPECT_FALSE(DocumentReader::read(*scribbled));
}

TEST(DocumentReader, ReadLineStopsAtThePicturesEdge) {
  engine::Texture t(40, 20, "strip", engine::kWhite);
  engine::drawText(t, 2, 2, "ABCDEFGH", engine::kBlack);  // 8 glyphs, only 6 fit whole in 40 pixels
  EXPECT_EQ(DocumentReader::readLine(t, 2, 2, 1, 10), "ABCDEF");
  EXPECT_EQ(DocumentReader::readLine(t, 2, 2, 1, 3), "ABC");
  // The wrong scale does not read.
  EXPECT_FALSE(DocumentReader::readLine(t, 2, 2, 2, 3));
  // Nor a line whose glyphs would run past the bottom.
  EXPECT_FALSE(DocumentReader::readLine(t, 2, 14, 1, 3));
}

}  // namespace
