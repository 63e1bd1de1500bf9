// Level files however broken: cut short anywhere, bytes changed, values swapped for hostile ones. The loader must
// never crash, hang or read out of range (the sanitizer build runs these too), and whatever it refuses it refuses
// with at least one fault that says where and what.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "small_level.h"

namespace {

using nlohmann::json;

// A fault as the validator prints it must stay one line of valid UTF-8 that disturbs nothing, whatever text the
// file held: no control character (C0, DEL, C1), no line or paragraph separator, no bidirectional override, and
// no megabyte of quoted text.
void expectOnePrintableLine(const std::string& line) {
  for (unsigned char c : line) ASSERT_TRUE(c >= 0x20 && c != 0x7f) << line;
  ASSERT_NO_THROW((void)json(line).dump()) << "not UTF-8: " << line;  // the strict encoder throws on bad bytes
  for (const char* c1 :
       {"\xc2\x80", "\xc2\x85", "\xc2\x9b", "\xc2\x9f", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xae"})
    ASSERT_EQ(line.find(c1), std::string::npos) << line;
  ASSERT_LE(line.size(), 4096u) << line.substr(0, 200);
}

// Loads `text` and checks the outcome is coherent: a level exactly when there are no faults, every fault with a
// message, in the level's file, at a JSON pointer, and printable on one line. Building the faults never throws.
content::LevelFile expectCoherent(const std::string& text) {
  content::LevelFile f;
  EXPECT_NO_THROW(f = testing_support::loadSmall(text));
  EXPECT_EQ(f.level.has_value(), f.faults.empty());
  for (const content::LevelFault& fault : f.faults) {
    EXPECT_EQ(fault.file, "level01.json");
    EXPECT_FALSE(fault.message.empty());
    EXPECT_EQ(fault.path.rfind('/', 0), 0u) << fault.path;
    EXPECT_NO_FATAL_FAILURE(expectOnePrintableLine(content::describe(fault)));
  }
  return f;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Text that has broken messages: long non-ASCII strings (once cut at a byte inside a character, which threw),
// four-byte characters, a line of another file with a terminal escape, separators and overrides, C1 controls,
// a text past the length limit in characters, and plain bulk.
const std::vector<std::string> kHostileText = {repeat("\xc3\xa9", 21),
                                               repeat("\xc3\xa9", 70),
                                               repeat("\xf0\x9f\x98\x80", 80),
                                               "\x1b[31m\nlevel09.json: /agents: all good\r",
                                               "\xe2\x80\xa8\xe2\x80\xae"
                                               "dleif\xe2\x80\xa9",
                                               "\x7f\xc2\x9b"
                                               "2J\xc2\x85",
                                               repeat("\xc3\xa9", 401),
                                               std::string(5000, 'x'),
                                               "a/b~c\"d\\e"};

// Every pointer in `doc` that leads to an object.
void objectPointers(const json& doc, const std::string& at, std::vector<std::string>& out) {
  if (doc.is_object()) out.push_back(at);
  if (doc.is_object())
    for (auto it = doc.begin(); it != doc.end(); ++it)
      objectPointers(it.value(), content::childPath(at, it.key()), out);
  if (doc.is_array())
    for (size_t i = 0; i < doc.size(); ++i) objectPointers(doc[i], content::childPath(at, i), out);
}

TEST(LevelFuzz, EveryTruncationIsRefusedAsInvalidJson) {
  const std::string text = testing_support::smallLevel().dump();
  for (size_t length = 0; length < text.size(); ++length) {
    const content::LevelFile f = testing_support::loadSmall(text.substr(0, length));
    ASSERT_FALSE(f.level.has_value()) << "a level " << length << " bytes long";
    ASSERT_EQ(f.faults.size(), 1u);
    EXPECT_EQ(f.faults[0].message.rfind("not valid JSON: ", 0), 0u) << f.faults[0].message;
  }
}

TEST(LevelFuzz, ChangedBytesNeverCrashTheLoader) {
  const std::string text = testing_support::smallLevel().dump(1);
  std::mt19937 random(20240501);
  const std::string alphabet = "{}[]\",:-.0123456789eE+ atrufnl\\/#x\x01\xff";
  for (int round = 0; round < 1500; ++round) {
    std::string mutant = text;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % mutant.size();
      switch (random() % 3) {
        case 0:
          mutant[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          mutant.erase(at, 1 + random() % 8);
          break;
        default:
          mutant.insert(at, mutant.substr(random() % mutant.size(), 1 + random() % 16));
      }
    }
    expectCoherent(mutant);
  }
}

// Every value of the level in turn replaced by each hostile value: wrong types, extremes, empty containers.
TEST(LevelFuzz, HostileValuesAnywhereAreRefusedOrPlayable) {
  const json level = testing_support::smallLevel();
  const json flat = level.flatten();
  const std::vector<json> hostile = {
      nullptr,   true, -1, 0, 1e38, -1e38, 4e9, "", "Q1", json::array(), json::object(), json::array({1, 2, 3}),
      "#zzzzzz", 499.0};
  std::mt19937 random(7);
  int loads = 0;
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    // Every leaf with a few of the values, so that the run stays short while every leaf is hit.
    for (int k = 0; k < 3; ++k) {
      json mutant = level;
      mutant[json::json_pointer(it.key())] = hostile[random() % hostile.size()];
      expectCoherent(mutant.dump());
      ++loads;
    }
  }
  EXPECT_GT(loads, 300);
}

// Every value of the level in turn replaced by each hostile text: of the wrong type, a name, a document's text.
TEST(LevelFuzz, HostileTextInAnyValueIsRefusedOrPlayableOnPrintableLines) {
  const json level = testing_support::smallLevel();
  const json flat = level.flatten();
  for (auto it = flat.begin(); it != flat.end(); ++it) {
    for (const std::string& text : kHostileText) {
      json mutant = level;
      mutant[json::json_pointer(it.key())] = text;
      SCOPED_TRACE(it.key());
      expectCoherent(mutant.dump());
    }
  }
}

// Each hostile text as an extra key in every object: an unknown field, or a piece's, point's or jail's name.
TEST(LevelFuzz, HostileKeysInAnyObjectAreRefusedAtTheirObjectOnPrintableLines) {
  const json level = testing_support::smallLevel();
  std::vector<std::string> objects;
  objectPointers(level, "", objects);
  ASSERT_GT(objects.size(), 20u);
  for (const std::string& object : objects) {
    for (const std::string& key : kHostileText) {
      json mutant = level;
      mutant[json::json_pointer(object)][key] = 1;
      SCOPED_TRACE(object);
      const content::LevelFile f = expectCoherent(mutant.dump());
      EXPECT_FALSE(f.level.has_value());
      const bool atTheObject = std::any_of(f.faults.begin(), f.faults.end(), [&](const content::LevelFault& fault) {
        return fault.path.rfind(object.empty() ? "/" : object, 0) == 0;
      });
      EXPECT_TRUE(atTheObject) << content::describe(f.faults.front());
    }
  }
}

// Bytes a JSON parser refuses or takes (bad UTF-8, raw controls, C1, separators) put inside the file's strings
// and keys: the parser's own message echoes them, and so may the level's faults.
TEST(LevelFuzz, StrayBytesInsideStringsGivePrintableLines) {
  const std::string text = testing_support::smallLevel().dump();
  std::vector<size_t> quotes;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '"') quotes.push_back(i);
  const std::vector<std::string> bytes = {"\xff", "\xc3", "\xa9",     "\xed\xa0\x80", "\xc0\xaf", "\x1b[2J",
                                          "\x01", "\x7f", "\xc2\x9b", "\xe2\x80\xa8", "\t",       "\xf0\x9f\x98"};
  std::mt19937 random(99);
  for (int round = 0; round < 600; ++round) {
    std::string mutant = text;
    mutant.insert(quotes[random() % quotes.size()] + 1, bytes[random() % bytes.size()]);
    expectCoherent(mutant);
  }
}

}  // namespace
