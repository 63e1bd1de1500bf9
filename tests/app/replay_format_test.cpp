// The recording's bytes: every kind of record read back as written, frame steps of every size, pointer positions
// exact whether or not sixteenths hold them, the stored entry hashes across objects that come and go, and the
// refusals of what is not a recording of this format.
#include "app/replay_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app::replay {
namespace {

Header sampleHeader() {
  Header h;
  h.recordedBy = "checkpoint --headless --autoplay --levels 2";
  h.identifier = "com.tarnwick.checkpoint";
  h.productName = "Checkpoint";
  h.networkReachable = false;
  h.adsTestPanel = true;
  h.adMode = platform::AdMode::Manual;
  h.storeFallback = engine::PrefsStore::Fallback::DiskFull;
  h.hashEvery = 120;
  h.levelFiles = {{"checkpoint.json", 0x0123456789abcdefull}, {"level01.json", 42}};
  h.prefs = {{"MusicLevel", 0.25f}, {"TotalCoinsEarned", -7}, {"UnlockedLevel", std::numeric_limits<int32_t>::max()}};
  return h;
}

std::vector<Record> readAll(Reader& r) {
  std::vector<Record> out;
  Record rec;
  while (r.next(rec)) out.push_back(rec);
  return out;
}

TEST(ReplayFormat, TheHeaderComesBackAsWritten) {
  const Header h = sampleHeader();
  std::string why;
  auto reader = Reader::open(Writer::header(h), &why);
  ASSERT_TRUE(reader) << why;
  const Header& back = reader->header();
  EXPECT_EQ(back.version, kFormatVersion);
  EXPECT_EQ(back.recordedBy, h.recordedBy);
  EXPECT_EQ(back.identifier, h.identifier);
  EXPECT_EQ(back.productName, h.productName);
  EXPECT_FALSE(back.networkReachable);
  EXPECT_TRUE(back.adsTestPanel);
  EXPECT_EQ(back.adMode, platform::AdMode::Manual);
  EXPECT_EQ(back.storeFallback, engine::PrefsStore::Fallback::DiskFull);
  EXPECT_EQ(back.hashEvery, 120u);
  EXPECT_EQ(back.levelFiles, h.levelFiles);
  EXPECT_EQ(back.prefs, h.prefs);
  Record r;
  EXPECT_FALSE(reader->next(r)) << "a header alone holds no record";
  EXPECT_FALSE(reader->cutShort());
  EXPECT_FALSE(reader->ended());
}

// Each kind, at frame steps of 0, 1, 14 (the last that fits the tag), 15 and far beyond, in one stream.
TEST(ReplayFormat, EveryKindOfRecordComesBackWithItsFrame) {
  Writer w;
  std::string bytes = Writer::header(sampleHeader());
  w.key(0, engine::Key::Escape, true);
  w.pointer(1, engine::PointerGesture::Down, {640, 360});
  w.pointer(1, engine::PointerGesture::Move, {641.5f, 350.0625f});   // sixteenths
  w.pointer(15, engine::PointerGesture::Move, {0.1f, -3.3f});        // no sixteenths: the floats themselves
  w.pointer(29, engine::PointerGesture::Up, {643, 349});             // steps again after an exact one
  w.pointer(30, engine::PointerGesture::Cancel, {});
  w.pointer(30, engine::PointerGesture::Back, {});
  w.screenSize(1000, {1920, 1080});
  w.request(1000000, R"({"op":"click","target":"PlayBtn"})");
  w.click(1000001, {3, 0, 12, 1});
  w.look(1000002, {4, 2}, {0.5f, 1.75f, -12.25f});
  w.closeAd(1000003);
  w.note(1000004, NoteKind::StoreFallback, 2);
  w.key(1000004, engine::Key::F1, false);
  w.mark(1000064);
  bytes += w.bytes();
  std::string why;
  auto reader = Reader::open(bytes, &why);
  ASSERT_TRUE(reader) << why;
  const std::vector<Record> r = readAll(*reader);
  ASSERT_EQ(r.size(), 15u);
  EXPECT_EQ(r[0].kind, Kind::Key);
  EXPECT_EQ(r[0].key, engine::Key::Escape);
  EXPECT_TRUE(r[0].down);
  EXPECT_EQ(r[0].frame, 0u);
  EXPECT_EQ(r[1].gesture, engine::PointerGesture::Down);
  EXPECT_EQ(r[1].position, (engine::Vec2{640, 360}));
  EXPECT_EQ(r[2].position, (engine::Vec2{641.5f, 350.0625f}));
  EXPECT_EQ(r[2].frame, 1u);
  EXPECT_EQ(r[3].kind, Kind::PointerExact);
  EXPECT_EQ(r[3].gesture, engine::PointerGesture::Move);
  EXPECT_EQ(r[3].position, (engine::Vec2{0.1f, -3.3f}));
  EXPECT_EQ(r[3].frame, 15u);
  EXPECT_EQ(r[4].gesture, engine::PointerGesture::Up);
  EXPECT_EQ(r[4].position, (engine::Vec2{643, 349}));
  EXPECT_EQ(r[4].frame, 29u);
  EXPECT_EQ(r[5].gesture, engine::PointerGesture::Cancel);
  EXPECT_EQ(r[6].gesture, engine::PointerGesture::Back);
  EXPECT_EQ(r[7].kind, Kind::ScreenSize);
  EXPECT_EQ(r[7].position, (engine::Vec2{1920, 1080}));
  EXPECT_EQ(r[7].frame, 1000u);
  EXPECT_EQ(r[8].text, R"({"op":"click","target":"PlayBtn"})");
  EXPECT_EQ(r[8].frame, 1000000u);
  EXPECT_EQ(r[9].path, (std::vector<std::uint32_t>{3, 0, 12, 1}));
  EXPECT_EQ(r[10].kind, Kind::Look);
  EXPECT_EQ(r[10].path, (std::vector<std::uint32_t>{4, 2}));
  EXPECT_EQ(r[10].point, (engine::Vec3{0.5f, 1.75f, -12.25f}));
  EXPECT_EQ(r[11].kind, Kind::CloseAd);
  EXPECT_EQ(r[12].kind, Kind::Note);
  EXPECT_EQ(r[12].note, NoteKind::StoreFallback);
  EXPECT_EQ(r[12].value, 2u);
  EXPECT_EQ(r[13].key, engine::Key::F1);
  EXPECT_FALSE(r[13].down);
  EXPECT_EQ(r[13].frame, 1000004u);
  EXPECT_EQ(r[14].kind, Kind::Mark);
  EXPECT_EQ(r[14].frame, 1000064u);
  EXPECT_FALSE(reader->cutShort());
}

// A mouse's moves in the same frame cost two bytes up to 8 pixels each way and three up to 31 pixels: the budget
// of a drag is in how small these are. Steps of sixteenths cost more, and every one reads back as exactly.
TEST(ReplayFormat, AMouseMoveTakesTwoOrThreeBytes) {
  Writer w;
  const std::vector<engine::Vec2> path{{640, 360}, {643, 358}, {635, 365}, {604, 396}, {628, 396},
                                       {600.5f, 400.0625f}, {598.5f, 401.0625f}, {598.5f, 401.0625f}};
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::size_t before = w.bytes().size();
    w.pointer(0, i == 0 ? engine::PointerGesture::Down : engine::PointerGesture::Move, path[i]);
    sizes.push_back(w.bytes().size() - before);
  }
  EXPECT_EQ(sizes[1], 2u) << "3 and 2 pixels";
  EXPECT_EQ(sizes[2], 2u) << "-8 and 7 pixels";
  EXPECT_EQ(sizes[3], 3u) << "31 pixels each way";
  EXPECT_EQ(sizes[4], 3u) << "24 pixels";
  EXPECT_EQ(sizes[6], 2u) << "whole pixels from a fractional place";
  std::string why;
  auto reader = Reader::open(Writer::header(sampleHeader()) + w.bytes(), &why);
  ASSERT_TRUE(reader) << why;
  const std::vector<Record> r = readAll(*reader);
  ASSERT_EQ(r.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(r[i].position, path[i]) << i;
}

// The entries as a replay meets them: unchanged, changed, an object gone from the middle, two come in, the list
// grown and shrunk; each stored list reads back whole, and the unchanged stretches cost next to nothing.
TEST(ReplayFormat, StoredEntryHashesSurviveObjectsComingAndGoing) {
  std::vector<std::uint64_t> entries;
  for (std::uint64_t i = 0; i < 600; ++i) entries.push_back(i * 0x9e3779b97f4a7c15ull + 7);
  std::vector<std::vector<std::uint64_t>> lists{entries};
  auto next = entries;
  next[10] ^= 1;  // one changed
  lists.push_back(next);
  next.erase(next.begin() + 100, next.begin() + 130);  // a subtree went
  lists.push_back(next);
  next.insert(next.begin() + 300, {111, 222});  // two came
  next[500] ^= 0xff00;
  lists.push_back(next);
  next.resize(40);  // another scene
  lists.push_back(next);
  lists.push_back({});
  lists.push_back(entries);

  Writer w;
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const std::size_t before = w.bytes().size();
    w.checkpoint(600 * i, 1000 + i, lists[i].empty() ? 0 : 3, lists[i]);
    sizes.push_back(w.bytes().size() - before);
  }
  w.end(5000, 77, 2, entries);
  std::string why;
  auto reader = Reader::open(Writer::header(sampleHeader()) + w.bytes(), &why);
  ASSERT_TRUE(reader) << why;
  const std::vector<Record> r = readAll(*reader);
  ASSERT_EQ(r.size(), lists.size() + 1);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ASSERT_TRUE(r[i].hash) << i;
    EXPECT_EQ(r[i].frame, 600 * i);
    EXPECT_EQ(r[i].hash->total, 1000 + i);
    EXPECT_EQ(r[i].hash->prefCount, lists[i].empty() ? 0u : 3u);
    std::vector<std::uint16_t> expected;
    for (std::uint64_t e : lists[i]) expected.push_back(narrow(e));
    EXPECT_EQ(r[i].hash->entries, expected) << "list " << i;
  }
  EXPECT_EQ(r.back().kind, Kind::End);
  ASSERT_TRUE(r.back().hash);
  EXPECT_EQ(r.back().hash->total, 77u);
  EXPECT_TRUE(reader->ended());
  EXPECT_GT(sizes[0], 1200u) << "the first list is all literals";
  EXPECT_LT(sizes[1], 24u) << "one changed entry";
  EXPECT_LT(sizes[2], 24u) << "thirty gone from the middle";
  EXPECT_LT(sizes[3], 32u) << "two come, one changed";
}

TEST(ReplayFormat, WhatIsNotARecordingOfThisFormatIsRefusedSayingWhy) {
  std::string why;
  EXPECT_FALSE(Reader::open("{\"product\":\"Checkpoint\"}", &why));
  EXPECT_EQ(why, "it is not a Checkpoint recording (no \"CKRP\" at its start)");

  std::string other = Writer::header(sampleHeader());
  other[4] = char(kFormatVersion + 1);
  EXPECT_FALSE(Reader::open(other, &why));
  EXPECT_EQ(why, "it is a recording in format version " + std::to_string(kFormatVersion + 1) +
                     "; this game reads format version " + std::to_string(kFormatVersion) +
                     " (replay it with the build that made it)");

  const std::string header = Writer::header(sampleHeader());
  for (std::size_t cut : {std::size_t(5), header.size() / 2, header.size() - 1}) {
    EXPECT_FALSE(Reader::open(header.substr(0, cut), &why)) << cut;
    EXPECT_EQ(why, "its header is damaged") << cut;
  }
}

// What a kill leaves: the bytes end inside a record. Every whole record before it is read, then the reader stops
// and says so; a record cut anywhere never reads as another.
TEST(ReplayFormat, ARecordingCutInsideARecordReadsUpToIt) {
  Writer w;
  w.key(5, engine::Key::Escape, true);
  const std::size_t whole = w.bytes().size();
  w.request(70, R"({"op":"set","target":"SoundSlider","value":0.5})");
  const std::size_t second = w.bytes().size();
  const std::vector<std::uint64_t> entries(50, 9);
  w.checkpoint(600, 1, 0, entries);
  const std::string header = Writer::header(sampleHeader());
  for (std::size_t cut = whole + 1; cut < w.bytes().size(); ++cut) {
    if (cut == second) continue;  // between two records: simply the end
    std::string why;
    auto reader = Reader::open(header + w.bytes().substr(0, cut), &why);
    ASSERT_TRUE(reader) << why;
    const std::vector<Record> r = readAll(*reader);
    ASSERT_GE(r.size(), 1u) << cut;
    ASSERT_LE(r.size(), 2u) << cut;
    EXPECT_EQ(r[0].kind, Kind::Key);
    if (r.size() == 2) {
      EXPECT_EQ(r[1].kind, Kind::Request) << cut;
    }
    EXPECT_TRUE(reader->cutShort()) << cut;
    EXPECT_FALSE(reader->ended());
  }
}

}  // namespace
}  // namespace app::replay
