// The recording's bytes: every kind of record read back as written, frame steps of every size, pointer positions
// exact whether or not sixteenths hold them, a drag's every move at its frame however it is cut, the stored entry hashes across objects that come and go, and the
// refusals of what is not a recording of this format.
#include "app/replay_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// What a drag script gives the writer and what must come back: a pointer gesture or another record, at its frame.
struct Given {
  std::uint64_t frame;
  Kind kind;  // PointerMove for every gesture, Key or Checkpoint for what comes between
  engine::PointerGesture gesture = engine::PointerGesture::Move;
  engine::Vec2 position{};
};

void give(Writer& w, const Given& g) {
  if (g.kind == Kind::Key)
    w.key(g.frame, engine::Key::Escape, true);
  else if (g.kind == Kind::Checkpoint)
    w.checkpoint(g.frame, 5, 0, {1, 2, 3});
  else
    w.pointer(g.frame, g.gesture, g.position);
}

// Writes the script as the recorder does (the frame's waiting moves settled as the next frame starts), keeping the
// size of the bytes after each frame's settle; ends it at `end` unless that is 0.
std::string writeScript(const std::vector<Given>& script, std::uint64_t end, std::vector<std::size_t>* settled = nullptr) {
  Writer w;
  std::uint64_t frame = script.empty() ? 0 : script.front().frame;
  for (const Given& g : script) {
    for (; frame < g.frame; ++frame) {
      w.settle(frame);
      if (settled) settled->push_back(w.bytes().size());
    }
    give(w, g);
  }
  if (end) w.end(end);
  return std::move(w.bytes());
}

// The very floats, bit for bit (a negative zero, a NaN's payload).
bool sameFloats(engine::Vec2 a, engine::Vec2 b) {
  return floatBits(a.x) == floatBits(b.x) && floatBits(a.y) == floatBits(b.y);
}

void expectReadBack(Reader& reader, const std::vector<Given>& script, std::size_t from = 0) {
  Record r;
  for (std::size_t i = from; i < script.size(); ++i) {
    ASSERT_TRUE(reader.next(r)) << "record " << i << " of " << script.size() << " is missing";
    const Given& g = script[i];
    EXPECT_EQ(r.frame, g.frame) << i;
    if (g.kind == Kind::PointerMove) {
      EXPECT_TRUE(r.kind == Kind::PointerMove || r.kind == Kind::PointerDown || r.kind == Kind::PointerUp ||
                  r.kind == Kind::PointerExact)
          << i;
      EXPECT_EQ(r.gesture, g.gesture) << i;
      ASSERT_TRUE(sameFloats(r.position, g.position))
          << i << " at frame " << g.frame << ": " << r.position.x << ", " << r.position.y;
    } else {
      EXPECT_EQ(r.kind, g.kind) << i;
    }
  }
}

// A drag as a mouse or a finger gives it, with everything that can come between: frames of one move, two, three,
// more than a group holds and none for a while; steps of a pixel, of thousands, of sixteenths and of no exact
// sixteenths at all; a key in the middle of a frame's moves, a stored hash, a release and a new press.
std::vector<Given> dragScript() {
  using engine::PointerGesture;
  std::vector<Given> s;
  std::uint32_t random = 7;
  const auto next = [&random] { return random = random * 1664525u + 1013904223u; };
  engine::Vec2 at{640, 360};
  engine::Vec2 velocity{3, -1};
  s.push_back({10, Kind::PointerMove, PointerGesture::Down, at});
  const int perFrame[] = {1, 2, 2, 2, 3, 2, 2, 0, 0, 2, 5, 40, 2, 2, 1, 3};
  for (std::uint64_t frame = 10; frame < 400; ++frame) {
    if (frame >= 250 && frame < 350) continue;  // held still: no moves for a hundred frames
    const int moves = perFrame[frame % std::size(perFrame)];
    for (int k = 0; k < moves; ++k) {
      velocity.x += float(int(next() >> 29) - 4) * 0.5f;
      velocity.y += float(int(next() >> 30) - 2);
      at = {std::round(at.x + velocity.x), std::round(at.y + velocity.y)};
      if (frame == 60 && k == 0) at.x += 5000;  // a jump far beyond what the codes expect
      if (frame == 61 && k == 0) at.x -= 5000;
      if (frame == 80 && k == 1) at.y += 0.5f;  // a step of sixteenths in the middle of a run of pixels
      if (frame == 81 && k == 0) at.y -= 0.5f;
      if (frame == 90 && k == 0) at.x += 0.1f;  // a place sixteenths cannot hold
      if (frame == 91 && k == 0) at.x = std::round(at.x);
      s.push_back({frame, Kind::PointerMove, PointerGesture::Move, at});
      if (frame == 50 && k == 0) s.push_back({frame, Kind::Key});
    }
    if (frame == 150) s.push_back({frame, Kind::Checkpoint});
    if (frame == 200) {
      s.push_back({frame, Kind::PointerMove, PointerGesture::Up, at});
      s.push_back({frame, Kind::PointerMove, PointerGesture::Down, at});
    }
  }
  // Then a finger's drag in sixteenths throughout, from a fractional place.
  at = {100.25f, 200.75f};
  s.push_back({401, Kind::PointerMove, PointerGesture::Down, at});
  for (std::uint64_t frame = 401; frame < 460; ++frame) {
    at = {at.x + 2.0625f, at.y - 1.5f + float(frame % 3) * 0.125f};
    s.push_back({frame, Kind::PointerMove, PointerGesture::Move, at});
  }
  s.push_back({460, Kind::PointerMove, PointerGesture::Up, at});
  // And a finger in a browser whose pixels are not the game's: places no sixteenths hold, among them a whole
  // pixel, a negative zero, a NaN and a huge one, and then whole pixels again in the same run.
  double css = 300;
  for (std::uint64_t frame = 470; frame < 560; ++frame) {
    css += 4 + 3 * std::sin(double(frame) / 9);
    at = {float(css * 1.3717 - 3.25), float(720 - css * 0.61)};
    if (frame == 480) at.x = 512;
    if (frame == 481) at.y = -0.0f;
    if (frame == 482) at.x = std::numeric_limits<float>::quiet_NaN();
    if (frame == 483) at.y = 3e38f;
    if (frame >= 550) at = {float(frame), 100};
    s.push_back({frame, frame == 470 ? Kind::PointerMove : Kind::PointerMove,
                 frame == 470 ? PointerGesture::Down : PointerGesture::Move, at});
  }
  s.push_back({560, Kind::PointerMove, PointerGesture::Up, at});
  return s;
}

TEST(ReplayFormat, EveryMoveOfADragComesBackAtItsFrameWhereItWas) {
  const std::vector<Given> script = dragScript();
  std::string why;
  auto reader = Reader::open(Writer::header(sampleHeader()) + writeScript(script, 600), &why);
  ASSERT_TRUE(reader) << why;
  ASSERT_NO_FATAL_FAILURE(expectReadBack(*reader, script));
  Record r;
  ASSERT_TRUE(reader->next(r));
  EXPECT_EQ(r.kind, Kind::End);
  EXPECT_EQ(r.frame, 600u);
  EXPECT_FALSE(reader->next(r));
  EXPECT_FALSE(reader->cutShort());
}

// What a kill leaves of a drag: the bytes stop anywhere in a run. Whatever comes back is the script's beginning,
// exactly; and where the file had been handed its bytes as a frame began, only the last frame's moves or so are
// missing.
TEST(ReplayFormat, ADragCutAnywhereReadsBackItsBeginningExactly) {
  const std::vector<Given> script = dragScript();
  std::vector<std::size_t> settled;
  const std::string bytes = writeScript(script, 0, &settled);
  const std::string header = Writer::header(sampleHeader());
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    std::string why;
    auto reader = Reader::open(header + bytes.substr(0, cut), &why);
    ASSERT_TRUE(reader) << why;
    std::vector<Given> back;
    Record r;
    while (reader->next(r)) back.push_back({r.frame, r.kind, r.gesture, r.position});
    ASSERT_LE(back.size(), script.size()) << cut;
    for (std::size_t i = 0; i < back.size(); ++i) {
      ASSERT_EQ(back[i].frame, script[i].frame) << "cut at " << cut << ", record " << i;
      if (script[i].kind == Kind::PointerMove) {
        ASSERT_TRUE(sameFloats(back[i].position, script[i].position)) << cut << ", " << i;
      }
    }
    if (std::find(settled.begin(), settled.end(), cut) == settled.end()) continue;
    // The bytes as frame `given` began: every frame but the last few is whole (the bits of a run's last byte wait
    // for the next, a frame's group takes three bits at the least, and a drag held still ends its run after
    // kRunIdle frames).
    const std::uint64_t reached = back.empty() ? 0 : back.back().frame;
    std::uint64_t given = 0;
    for (std::size_t i = 0; i < settled.size(); ++i)
      if (settled[i] == cut) given = script.front().frame + i + 1;
    std::size_t expected = 0;
    while (expected < script.size() && script[expected].frame + Writer::kRunIdle < given) ++expected;
    EXPECT_GE(back.size(), expected) << "bytes of the frame before " << given << " reach frame " << reached;
  }
}

// A copy of the recording that stops while a run is open (a user report, the copy in memory that filled) is made
// whole by the bits the writer still held and the run's end: every move written up to there comes back, then the
// end record.
TEST(ReplayFormat, ACopyThatStopsInADragIsClosedByItsTail) {
  const std::vector<Given> script = dragScript();
  Writer w;
  std::string bytes;
  std::size_t written = 0;
  for (std::size_t stop : {std::size_t(3), std::size_t(40), std::size_t(123), std::size_t(480)}) {
    for (; written < stop; ++written) {
      give(w, script[written]);
    }
    w.settle(script[stop - 1].frame);  // as the next frame begins
    bytes += w.bytes();
    w.bytes().clear();
    const std::uint64_t last = script[stop - 1].frame;
    std::string why;
    auto reader = Reader::open(Writer::header(sampleHeader()) + bytes + Writer::endAfter(w.tail(), w.lastFrame(), last),
                               &why);
    ASSERT_TRUE(reader) << why;
    const std::vector<Given> upTo(script.begin(), script.begin() + std::ptrdiff_t(stop));
    ASSERT_NO_FATAL_FAILURE(expectReadBack(*reader, upTo)) << "stopped after " << stop;
    Record r;
    ASSERT_TRUE(reader->next(r)) << stop;
    EXPECT_EQ(r.kind, Kind::End) << stop;
    EXPECT_EQ(r.frame, last) << stop;
    EXPECT_FALSE(reader->cutShort()) << stop;
  }
}

// The budget of a drag is in how few bits a move takes: a hand's steady sweep, two moves a frame, costs well under a
// byte a frame, and steps as jerky as random ones cost less than the byte and tag a move took before runs.
TEST(ReplayFormat, ASteadyDragCostsAFewBitsAMove) {
  struct Case {
    const char* name;
    std::function<engine::Vec2(int)> step;
    double bytesPerFrame;
  };
  std::uint32_t random = 99;
  const auto next = [&random] { return random = random * 1664525u + 1013904223u; };
  const std::vector<Case> cases{
      {"a steady sweep", [](int) { return engine::Vec2{5, -1}; }, 0.75},
      {"a steady sweep in a browser's pixels", [](int) { return engine::Vec2{5 * 1.3717f, -1.3717f}; }, 4.5},
      {"a sweep that speeds up and slows", [](int i) { return engine::Vec2{std::round(8 * std::sin(i / 40.0f)), 1}; },
       0.9},
      {"random steps of up to 8 pixels",
       [&](int) { return engine::Vec2{float(int(next() >> 28) - 8), float(int((next() >> 24) & 15) - 8)}; }, 3.0},
  };
  for (const Case& c : cases) {
    std::vector<Given> script{{0, Kind::PointerMove, engine::PointerGesture::Down, {640, 360}}};
    engine::Vec2 at{640, 360};
    for (int frame = 1; frame <= 600; ++frame)
      for (int k = 0; k < 2; ++k) {
        const engine::Vec2 d = c.step(frame * 2 + k);
        at = {at.x + d.x, at.y + d.y};
        script.push_back({std::uint64_t(frame), Kind::PointerMove, engine::PointerGesture::Move, at});
      }
    const std::string bytes = writeScript(script, 601);
    EXPECT_LT(double(bytes.size()) / 600.0, c.bytesPerFrame) << c.name << ": " << bytes.size() << " bytes";
    std::string why;
    auto reader = Reader::open(Writer::header(sampleHeader()) + bytes, &why);
    ASSERT_TRUE(reader) << why;
    std::vector<Given> whole = script;
    ASSERT_NO_FATAL_FAILURE(expectReadBack(*reader, whole)) << c.name;
  }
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

  // The format before drags went in runs, and one after this.
  for (const std::uint32_t version : {kFormatVersion - 1, kFormatVersion + 1}) {
    Header h = sampleHeader();
    h.version = version;
    EXPECT_FALSE(Reader::open(Writer::header(h), &why)) << version;
    EXPECT_EQ(why, "it is a recording in format version " + std::to_string(version) +
                       "; this game reads format version " + std::to_string(kFormatVersion) +
                       " (replay it with the build that made it)");
  }
  EXPECT_EQ(kFormatVersion, 2u) << "a recording of format version 1 reads its moves otherwise";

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
