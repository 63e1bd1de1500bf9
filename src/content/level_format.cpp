// Reading a level document into a LevelDef. The reader walks the document once, field by field, the way a schema
// would: each value is checked for its type and range where it is read, each object for fields it does not know
// and fields it lacks, and the first fault in a value stops only that value (its siblings are still read), so one
// pass reports everything a designer has to fix.
#include "content/level_format.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "content/level_models.h"
#include "engine/text/quoted_text.h"
#include "engine/text/utf8.h"

namespace content {

using nlohmann::json;

// Gives "file: path: message", and leaves the path part out when the fault concerns the whole
// document, whose path is empty. File and path both go through displayedName, so a name that needs
// quoting or is very long cannot spoil the line.
std::string describe(const LevelFault& fault) {
  return displayedName(fault.file) + ": " + (fault.path.empty() ? "" : displayedName(fault.path) + ": ") +
         fault.message;
}

std::string displayedName(const std::string& name) {
  // Pointers are rarely long; one built from a megabyte key is cut, since the line has to stay readable and the
  // message quotes the key anyway.
  constexpr size_t kShownNameChars = 256;
  // The limit counts characters, not bytes, so a name in accented letters is not cut early. A name
  // within the limit that needs no quotes comes back exactly as it is.
  if (!engine::needsQuoting(name) && engine::utf8Length(name) <= kShownNameChars) return name;
  return engine::jsonQuoted(name, kShownNameChars);
}

std::string quoteText(std::string_view text) { return engine::jsonQuoted(text, kQuotedChars); }

// Appends one step to a JSON Pointer. The key is escaped in a single pass, so the '~' written for
// a '/' is not escaped a second time: key "a/b~c" under "/pieces" gives "/pieces/a~1b~0c". Joining
// keys by hand would make such a key look like two levels.
std::string childPath(const std::string& path, std::string_view key) {
  std::string out = path + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string childPath(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

// The path stays behind, since it only says where the document stood in the level. The level
// builder passes "id" for an agent's card and "passport" for a driver's passport.
engine::DocumentData DocumentDef::data(const char* kind) const {
  engine::DocumentData d;
  d.kind = kind;
  d.name = name;
  d.number = number;
  d.nationality = nationality;
  d.dateOfBirth = dateOfBirth;
  d.photo = photo;
  return d;
}

// Built on differencesFrom, so "the same" and "no difference to name" cannot drift apart. The path
// is not compared: two documents at different places in a level can still be the same.
bool DocumentDef::sameAs(const DocumentDef& o) const { return differencesFrom(o).empty(); }

// The labels are worded for a message and come in this fixed order; an empty result means equal
// documents. A field added to the document needs a line here, or sameAs will overlook it. The
// photo's four colours count as one difference, however many of them differ.
std::vector<std::string> DocumentDef::differencesFrom(const DocumentDef& o) const {
  std::vector<std::string> out;
  if (name != o.name) out.emplace_back("name");
  if (number != o.number) out.emplace_back("number");
  if (nationality != o.nationality) out.emplace_back("nationality");
  if (dateOfBirth != o.dateOfBirth) out.emplace_back("date of birth");
  if (photo.background != o.photo.background || photo.skin != o.photo.skin || photo.hair != o.photo.hair ||
      photo.shirt != o.photo.shirt)
    out.emplace_back("photo");
  return out;
}

// Joins items for a sentence, with the prefix before each one: {"a", "b", "c"} gives "a, b and c",
// {"a", "b"} gives "a and b", a single item stands alone and an empty list gives an empty string.
std::string listed(const std::vector<std::string>& items, const std::string& prefix) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i)
    out += (i ? (i + 1 == items.size() ? " and " : ", ") : "") + prefix + items[i];
  return out;
}

namespace {
// Walks the list and returns the first match, or null. The pointer leads into the vector itself,
// so it lasts only until that vector is changed or destroyed. checkNames refuses levels that use a
// name twice, so in a level that was read, the first match is the only one.
template <class T>
const T* byName(const std::vector<T>& list, std::string_view name) {
  for (const T& t : list)
    if (t.name == name) return &t;
  return nullptr;
}
}  // namespace

// These lookups answer null for an unknown name. The level builder dereferences the result of
// point() directly, so the route names must have been checked against the points before a level is
// built.
const PointDef* LevelDef::point(std::string_view name) const { return byName(points, name); }
const PieceDef* LevelDef::piece(std::string_view name) const { return byName(pieces, name); }
const JailDef* LevelDef::findJail(std::string_view name) const { return byName(jails, name); }
const AgentDef* LevelDef::agent(std::string_view name) const { return byName(agents, name); }

// Serves both as the list readAgent checks door names against and as the doors of a vehicle that
// lists none. The message for an unknown door and reservedNames spell the same four names out, so
// a change here has to be made there too.
const std::vector<std::string>& vehicleDoorNames() {
  static const std::vector<std::string> kNames = {"FrontLeft", "RearLeft", "FrontRight", "RearRight"};
  return kNames;
}

namespace {

using engine::Rgba;
using engine::Vec3;

// "the string \"yes\"", "the number 2.5", "an array": what a value is, for "expected X, got Y".
std::string whatIs(const json& v) {
  // Scalars are shown with their value, while arrays and objects are only named, because they may
  // be of any size. Strings are cut by quoteText for the same reason.
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case json::value_t::string:
      return "the string " + quoteText(v.get_ref<const std::string&>());
    // The JSON library keeps three number types: a literal such as 5 is unsigned, -5 is signed and
    // 5.0 is a float. All three are printed the same way, since the reader of a message only cares
    // about the number.
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "the number " + v.dump();
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

// A list or object written out as JSON for a message, cut as quoted text is: it may be of any size.
std::string shortDump(const json& v) {
  // An indent of -1 keeps the dump on one line. The replace handler matters because dump() throws
  // on invalid UTF-8 by default, which would turn a fault report into an exception.
  return engine::printableLine(v.dump(-1, ' ', false, json::error_handler_t::replace), kQuotedChars);
}

std::string number(double v) {
  json j = v;
  std::string s = j.dump();
  // The library prints a whole double with ".0", so a limit of 720 comes out as "720.0" and is
  // trimmed to "720", as a designer would write it. A limit of 0.5 does not end in ".0" and stays
  // as it is.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Levenshtein distance, for "did you mean" on misspelt field names.
size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the usual table is enough: after step i, row[j] is the distance between the first i
  // characters of a and the first j of b. Letter case is ignored, so "Yaw" and "yaw" are 0 apart,
  // while "color" and "colour" are 1 apart.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the value up and to the left, which the next assignment to the row overwrites. Before
    // the inner loop that is the old row[0]; afterwards it is the old value of the cell just
    // replaced, saved in `above`.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of dropping a character of a, inserting one of b, or going on from the
      // diagonal, which costs nothing when the characters match. At this point row[j] still
      // belongs to the previous row and row[j - 1] already to this one.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Checks single values. Each reading method returns the value only when it is sound; a nullopt
// means at least one fault was recorded, so callers can drop the value without reporting anything
// themselves. The fault list belongs to the caller and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::vector<PathFault>& faults) : faults_(faults) {}

  void fault(const std::string& path, std::string message) { faults_.push_back({shownPath(path), std::move(message)}); }
  // Lets a caller note the count before reading a compound value and compare it afterwards. That
  // catches faults deep inside the value, even where the nullopt of an inner read was simply
  // passed over.
  size_t faultCount() const { return faults_.size(); }

  // Takes only JSON's own true and false; 0, 1 and the string "true" are faults.
  std::optional<bool> boolean(const json& v, const std::string& path) {
    if (v.is_boolean()) return v.get<bool>();
    fault(path, "expected true or false, got " + whatIs(v));
    return std::nullopt;
  }

  // The checks run from type to emptiness, length and font, and stop at the first that fails, so
  // one text gives one fault. The length is in characters, not bytes. Texts that get drawn on
  // documents or signs pass drawnOnDocuments, because they are limited to what that font can draw.
  std::optional<std::string> text(const json& v, const std::string& path, bool drawnOnDocuments = false) {
    if (!v.is_string()) {
      fault(path, "expected a string, got " + whatIs(v));
      return std::nullopt;
    }
    std::string s = v.get<std::string>();
    if (s.empty()) {
      fault(path, "expected a text, got an empty string");
      return std::nullopt;
    }
    if (const size_t length = engine::utf8Length(s); length > kMaxText) {
      fault(path, "expected at most " + std::to_string(kMaxText) + " characters, got " + std::to_string(length));
      return std::nullopt;
    }
    if (drawnOnDocuments && !fontDraws(s)) {
      fault(path,
            "the document font draws letters, digits, spaces and . , : - / ' < > ( ) # + ! ?, not " + quoteText(s));
      return std::nullopt;
    }
    return s;
  }

  // An object's name: it becomes a scene object's name, which paths ("Car1/FrontLeft") split at '/'.
  std::optional<std::string> name(const json& v, const std::string& path) {
    // text() has already refused the empty string, which leaves "" free to mean "not given" in
    // optional names such as an agent's jail. Bytes of non-ASCII letters fail the printable test
    // whether char is signed or not, so an accepted name is plain ASCII and size() counts its
    // characters.
    std::optional<std::string> s = text(v, path);
    if (!s) return std::nullopt;
    const bool printable = std::all_of(s->begin(), s->end(), [](char c) { return c > ' ' && c < 127 && c != '/'; });
    if (!printable || s->size() > 64) {
      fault(path, "expected a name of 1 to 64 letters, digits or marks (no spaces or '/'), got " + quoteText(*s));
      return std::nullopt;
    }
    return s;
  }

  // A float such as 3.0 is refused, since the library does not count it as an integer. For an
  // unsigned value the lower bound is skipped when lo is 0 or less: any unsigned value satisfies
  // it, and a negative lo cast to unsigned would become huge and refuse everything. The upper
  // bound hi must not be negative.
  std::optional<int> integer(const json& v, const std::string& path, int lo, int hi) {
    if (!v.is_number_integer()) {
      fault(path, "expected an integer, got " + whatIs(v));
      return std::nullopt;
    }
    // Non-negative integers parse as unsigned, which get<int64_t> would wrap past INT64_MAX.
    const bool inRange = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(hi) &&
                                                      (lo <= 0 || v.get<std::uint64_t>() >= std::uint64_t(lo))
                                                : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!inRange) {
      fault(path, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + v.dump());
      return std::nullopt;
    }
    // The range check came first and both bounds are ints, so neither conversion can lose
    // anything.
    return int(v.get<std::int64_t>());
  }

  // Whole numbers are welcome too: 6 and 6.0 read alike. The range is tested on the double, before
  // narrowing to float, so a value just over a limit cannot be rounded onto it and slip through.
  std::optional<float> real(const json& v, const std::string& path, float lo, float hi) {
    if (!v.is_number()) {
      fault(path, "expected a number, got " + whatIs(v));
      return std::nullopt;
    }
    const double d = v.get<double>();
    if (!(d >= lo && d <= hi)) {
      fault(path, "expected a number from " + number(lo) + " to " + number(hi) + ", got " + v.dump());
      return std::nullopt;
    }
    return float(d);
  }

  // [x, y, z] with every component in lo..hi.
  std::optional<Vec3> vec3(const json& v, const std::string& path, float lo, float hi, const char* what) {
    // The array test has to come first, as the size and the elements only make sense for an array.
    // A wrong count and a non-numeric component end in the same message.
    if (!v.is_array() || v.size() != 3 ||
        !std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); })) {
      fault(path, std::string("expected ") + what + ", got " +
                      (v.is_array() ? "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values")
                                    : whatIs(v)));
      return std::nullopt;
    }
    const double c[3] = {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
    for (double d : c) {
      // The first component out of range reports the whole triple and ends the read, so one bad
      // vector gives one fault rather than three.
      if (!(d >= lo && d <= hi)) {
        fault(path, std::string("expected ") + what + " with each from " + number(lo) + " to " + number(hi) + ", got " +
                        v.dump());
        return std::nullopt;
      }
    }
    return Vec3{float(c[0]), float(c[1]), float(c[2])};
  }

  std::optional<Vec3> position(const json& v, const std::string& path) {
    return vec3(v, path, -kMaxCoordinate, kMaxCoordinate, "[x, y, z] in metres");
  }

  // Sizes: every side above 0 (a plane may leave y at 0).
  std::optional<Vec3> size(const json& v, const std::string& path, bool flatAllowed = false) {
    std::optional<Vec3> s = vec3(v, path, 0, kMaxPieceSize, "sizes [x, y, z] in metres");
    if (!s) return std::nullopt;
    // vec3 lets 0 through because it applies one range to all three components; this turns 0 away
    // again. With flatAllowed, which readPiece sets for a plane, [4, 0, 4] is a sound size, while
    // [4, 0, 0] is still refused.
    if (s->x <= 0 || s->z <= 0 || (s->y <= 0 && !flatAllowed)) {
      fault(path,
            std::string("expected every size above 0") + (flatAllowed ? " (y may be 0)" : "") + ", got " + v.dump());
      return std::nullopt;
    }
    return s;
  }

  std::optional<Rgba> colour(const json& v, const std::string& path) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      // Settles length, '#' and digits before anything is decoded, so the code below never meets
      // hex()'s -1 or an index past the end.
      const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           std::all_of(s.begin() + 1, s.end(), [&](char c) { return hex(c) >= 0; });
      if (shapeOk) {
        // Two hex digits make one channel. For "#1a2b3c" byte(1) is 1*16+10 = 26, byte(3) is
        // 2*16+11 = 43 and byte(5) is 3*16+12 = 60. The short form has no alpha pair and gets 255,
        // fully opaque.
        auto byte = [&](size_t i) { return std::uint8_t(hex(s[i]) * 16 + hex(s[i + 1])); };
        return Rgba{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t(255)};
      }
    }
    fault(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + whatIs(v));
    return std::nullopt;
  }

  // A list of names (route points), at most `max` long.
  std::optional<std::vector<std::string>> names(const json& v, const std::string& path, size_t max) {
    if (!v.is_array()) {
      fault(path, "expected a list of names, got " + whatIs(v));
      return std::nullopt;
    }
    // Tested before any entry is read, so an oversized list yields one fault instead of possibly
    // one for each entry.
    if (v.size() > max) {
      fault(path, "expected at most " + std::to_string(max) + " names, got " + std::to_string(v.size()));
      return std::nullopt;
    }
    std::vector<std::string> out;
    // A bad name does not end the loop, so every bad entry is reported in one pass. The list is
    // still given back whole or not at all: a route with a point dropped from its middle would be
    // another route.
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      std::optional<std::string> n = name(v[i], childPath(path, i));
      if (n)
        out.push_back(*n);
      else
        ok = false;
    }
    if (!ok) return std::nullopt;
    return out;
  }

 private:
  std::vector<PathFault>& faults_;
};

// One JSON object being read: fields are taken by name, and finish() reports the ones nobody took.
class Fields {
 public:
  // A value that is no object is reported here, once, and leaves obj_ null. After that get()
  // answers null without a missing-field fault and finish() does nothing, so a caller may carry on
  // without asking ok() and no follow-on faults appear. Both the reader and the JSON value must
  // outlive this object.
  Fields(Reader& r, const json& v, std::string path, const char* what) : r_(r), path_(std::move(path)) {
    if (v.is_object())
      obj_ = &v;
    else
      r_.fault(path_, std::string("expected ") + what + ", got " + whatIs(v));
  }
  ~Fields() = default;
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  bool ok() const { return obj_ != nullptr; }
  const std::string& path() const { return path_; }
  std::string path(std::string_view key) const { return childPath(path_, key); }
  bool has(std::string_view key) const { return obj_ && obj_->contains(key); }

  // The field's value, or null; a missing required field is reported with what it should have been.
  const json* get(std::string_view key, const char* expected = nullptr) {
    // Noted even when the field is absent or there is no object, because known_ feeds both the
    // unknown-field check and the "did you mean" suggestions. Each field has to be asked for, or
    // refused, before finish() runs.
    known_.insert(std::string(key));
    if (!obj_) return nullptr;
    auto it = obj_->find(key);
    if (it != obj_->end()) return &*it;
    // `expected` doubles as the switch for a required field and the wording of the fault. A field
    // present with the value null is not missing: it goes to its reader, which refuses it as a
    // wrong type.
    if (expected) r_.fault(path_, "missing field \"" + std::string(key) + "\" (" + expected + ")");
    return nullptr;
  }
  // Marks a field as known without reading it, with the reason it is out of place when present.
  void refuse(std::string_view key, const std::string& reason) {
    // Marking the field first keeps it from being reported twice, once as out of place and once as
    // unknown.
    known_.insert(std::string(key));
    if (has(key)) r_.fault(path(key), reason);
  }

  // Reads an optional field into `out` (left at its default when absent).
  template <class Read>
  void optional(std::string_view key, auto& out, Read&& read) {
    // A value that fails its reader leaves `out` at its default too, just like an absent one. The
    // difference is the recorded fault, which is what makes the callers discard the object being
    // filled.
    if (const json* v = get(key))
      if (auto value = read(*v, path(key))) out = *value;
  }
  // Reads a required field into `out`.
  template <class Read>
  void required(std::string_view key, const char* expected, auto& out, Read&& read) {
    if (const json* v = get(key, expected))
      if (auto value = read(*v, path(key))) out = *value;
  }

  // To be called once, after the last field has been asked for; the destructor does not do it, so
  // a forgotten call lets misspelt fields pass in silence.
  void finish() {
    if (!obj_) return;
    for (auto it = obj_->begin(); it != obj_->end(); ++it) {
      if (known_.count(it.key())) continue;
      std::string message = "unknown field " + quoteText(it.key());
      const std::string* best = nullptr;
      // One more than the largest distance worth suggesting: a known name must be within 2 edits.
      // So "colr" still suggests "colour", while a key 3 edits away gets no hint. On a tie the
      // first name in alphabetical order stays, as only a smaller distance replaces it.
      size_t bestDistance = 3;
      for (const std::string& k : known_) {
        // The distance is at least the difference in length, and the table costs the product of the lengths:
        // a key of a megabyte would cost most of a second for nothing.
        const size_t longer = std::max(it.key().size(), k.size()), shorter = std::min(it.key().size(), k.size());
        if (longer - shorter >= bestDistance) continue;
        const size_t d = editDistance(it.key(), k);
        if (d < bestDistance) best = &k, bestDistance = d;
      }
      if (best) message += " (did you mean \"" + *best + "\"?)";
      r_.fault(path(it.key()), message);
    }
  }

 private:
  Reader& r_;
  const json* obj_ = nullptr;
  std::string path_;
  std::set<std::string> known_;
};

// Readers as callables, so that Fields::optional/required can take them.
auto asBool(Reader& r) {
  // These callables hold the reader by reference, so they are made for one call and must not be
  // kept beyond the reader's life.
  return [&r](const json& v, const std::string& p) { return r.boolean(v, p); };
}
auto asText(Reader& r, bool documentFont = false) {
  return [&r, documentFont](const json& v, const std::string& p) { return r.text(v, p, documentFont); };
}
auto asName(Reader& r) {
  return [&r](const json& v, const std::string& p) { return r.name(v, p); };
}
auto asReal(Reader& r, float lo, float hi) {
  return [&r, lo, hi](const json& v, const std::string& p) { return r.real(v, p, lo, hi); };
}
auto asPosition(Reader& r) {
  return [&r](const json& v, const std::string& p) { return r.position(v, p); };
}
// Does not allow flat sizes, which suits trigger volumes. A plane's size therefore goes to
// Reader::size directly in readPiece.
auto asSize(Reader& r) {
  return [&r](const json& v, const std::string& p) { return r.size(v, p); };
}
auto asColour(Reader& r) {
  return [&r](const json& v, const std::string& p) { return r.colour(v, p); };
}
auto asNames(Reader& r, size_t max) {
  return [&r, max](const json& v, const std::string& p) { return r.names(v, p, max); };
}
auto asYaw(Reader& r) { return asReal(r, -720, 720); }

constexpr const char* kPositionPhrase = "[x, y, z] in metres";
constexpr const char* kSizePhrase = "sizes [x, y, z] in metres";
constexpr const char* kNamesPhrase = "a list of point names";

// Pieces and the desk's laptop and stamps may leave the position at its default; the jails and the
// large fixtures have to state it. The yaw is optional for all of them.
void readPlacement(Fields& f, Reader& r, Placement& at, bool positionRequired) {
  if (positionRequired)
    f.required("position", kPositionPhrase, at.position, asPosition(r));
  else
    f.optional("position", at.position, asPosition(r));
  f.optional("yaw", at.yaw, asYaw(r));
}

std::optional<VolumeDef> readVolume(Reader& r, const json& v, const std::string& path) {
  Fields f(r, v, path, "a volume {\"centre\": [x, y, z], \"size\": [x, y, z]}");
  if (!f.ok()) return std::nullopt;
  VolumeDef vol;
  vol.path = path;
  // Taken after the constructor's own check, so it covers exactly the fields below. A volume with
  // any fault among them, an unknown field included, is withheld as a whole.
  const size_t before = r.faultCount();
  f.optional("centre", vol.centre, asPosition(r));
  f.required("size", kSizePhrase, vol.size, asSize(r));
  f.finish();
  if (r.faultCount() != before) return std::nullopt;
  return vol;
}

std::optional<DocumentDef> readDocument(Reader& r, const json& v, const std::string& path) {
  Fields f(r, v, path, "a document {\"name\", \"number\", \"nationality\", \"dateOfBirth\", \"photo\"}");
  if (!f.ok()) return std::nullopt;
  DocumentDef d;
  d.path = path;
  const size_t before = r.faultCount();
  // The four texts are read with the document font's limits, because the pictures of the ID card
  // and the passport are drawn from them.
  f.required("name", "a text", d.name, asText(r, true));
  f.required("number", "a text", d.number, asText(r, true));
  f.required("nationality", "a text", d.nationality, asText(r, true));
  f.required("dateOfBirth", "a text", d.dateOfBirth, asText(r, true));
  if (const json* photo = f.get("photo")) {
    // The photo and each of its colours may be left out and keep their defaults. No ok() test is
    // needed: a photo that is no object has recorded its fault, and the count below then discards
    // the document.
    Fields p(r, *photo, f.path("photo"), "the photo's colours {\"background\", \"skin\", \"hair\", \"shirt\"}");
    p.optional("background", d.photo.background, asColour(r));
    p.optional("skin", d.photo.skin, asColour(r));
    p.optional("hair", d.photo.hair, asColour(r));
    p.optional("shirt", d.photo.shirt, asColour(r));
    p.finish();
  }
  f.finish();
  if (r.faultCount() != before) return std::nullopt;
  return d;
}

// Fills `piece` as far as it can and returns nothing; the caller compares fault counts to decide
// whether to keep it. The model is read first, since it decides which other fields are allowed,
// required or refused.
void readPiece(Reader& r, const json& v, const std::string& path, PieceDef& piece) {
  Fields f(r, v, path, "a piece {\"model\", \"position\", ...}");
  if (!f.ok()) return;
  const ModelInfo* model = nullptr;
  if (const json* m = f.get("model", "a model or primitive name")) {
    if (auto name = r.text(*m, f.path("model"))) {
      model = findModel(*name);
      if (!model || !model->asPiece) {
        r.fault(f.path("model"),
                (model ? "the " + *name + " is built from its own section, not as a piece; a piece's model is one of "
                       : "unknown model " + quoteText(*name) + "; a piece's model is one of ") +
                    modelNames(true));
        // A model that exists but is built from its own section counts as no model from here on,
        // so the piece's other fields are not judged by rules that do not apply to it.
        model = nullptr;
      } else {
        piece.model = *name;
      }
    }
  }
  readPlacement(f, r, piece.at, false);
  if (const json* c = f.get("colour"))
    if (auto colour = r.colour(*c, f.path("colour"))) piece.colour = *colour, piece.hasColour = true;
  f.optional("active", piece.active, asBool(r));
  // Without a model there is no telling whether a size or text is wanted. Stopping here leaves the
  // designer with the one fault about the model, plus any in the fields already read and any
  // unknown ones, instead of a string of guesses.
  if (!model) {
    for (const char* key : {"size", "text", "walkable", "blocks", "solid"}) f.get(key);  // judged with the model
    f.finish();
    return;
  }
  const bool plane = model->name == "plane";
  if (model->takesSize) {
    if (const json* s = f.get("size", kSizePhrase))
      if (auto size = r.size(*s, f.path("size"), plane)) piece.size = *size;
    // With x = 0.6, a height of 0.5 is refused and 0.6 is accepted, being just the two caps. A
    // size that was read has x above 0 already, so the second half of the test only matters for a
    // size left at its default.
    if (model->name == "capsule" && piece.size.y < piece.size.x && piece.size.x > 0)
      r.fault(f.path("size"), "a capsule's height (y) includes its caps: it must be at least its diameter (x)");
  } else {
    f.refuse("size", "the " + piece.model + " model has a size of its own; remove \"size\"");
  }
  if (model->takesText)
    f.required("text", "the sign's text", piece.text, asText(r, true));
  else
    f.refuse("text", "only a sign has a text");
  if (plane || model->name == "box")
    f.optional("walkable", piece.walkable, asBool(r));
  else
    f.refuse("walkable", "only a plane or a box can be walkable floor");
  if (!plane) {
    f.optional("blocks", piece.blocks, asBool(r));
    f.optional("solid", piece.solid, asBool(r));
  } else {
    f.refuse("blocks", "a plane is flat: it cannot block walkers (use a box)");
    f.refuse("solid", "a plane is flat: it cannot stop the view ray (use a box)");
  }
  f.finish();
}

// Reads what both kinds share, then the kind's own fields, and returns the agent only if none of
// it had a fault. isScanMe has to be read before the passenger's part, which depends on it.
std::optional<AgentDef> readAgent(Reader& r, const json& v, const std::string& path) {
  Fields f(r, v, path, "an agent {\"name\", \"kind\", ...}");
  if (!f.ok()) return std::nullopt;
  AgentDef a;
  a.path = path;
  const size_t before = r.faultCount();
  f.required("name", "the agent's name", a.name, asName(r));
  std::optional<AgentKind> kind;
  if (const json* k = f.get("kind", "\"passenger\" or \"vehicle\"")) {
    // The type is tested before get<std::string>(), which throws on any other type.
    if (k->is_string() && k->get<std::string>() == "passenger")
      kind = AgentKind::Passenger;
    else if (k->is_string() && k->get<std::string>() == "vehicle")
      kind = AgentKind::Vehicle;
    else
      r.fault(f.path("kind"), "expected \"passenger\" or \"vehicle\", got " + whatIs(*k));
  }
  f.optional("isWanted", a.isWanted, asBool(r));
  f.optional("isScanMe", a.isScanMe, asBool(r));
  f.required("points", kNamesPhrase, a.points, asNames(r, kMaxRoute));
  f.required("PlanePoints", kNamesPhrase, a.PlanePoints, asNames(r, kMaxRoute));
  f.optional("jail", a.jail, asName(r));
  if (const json* d = f.get("IDCard", "the ID card's data"))
    if (auto doc = readDocument(r, *d, f.path("IDCard"))) a.IDCard = *doc;

  // Fields that belong to one kind only; the other kind refuses them by name. ArrestPoints is in
  // neither list, because both kinds take it: a vehicle must have it, a passenger may. A new field
  // of one kind belongs in its list, or the other kind would report it as merely unknown.
  static const char* const kPassengerOnly[] = {"isTable", "ScanPoint", "TablePoint", "speed", "trousers"};
  static const char* const kVehicleOnly[] = {"AIMovementSpeed", "colour", "doors", "driverSide", "driver"};
  // With no usable kind every field of both kinds is marked as known and left unread, so the
  // missing kind does not make half of the agent's fields look wrong.
  if (!kind) {
    for (const char* key : kPassengerOnly) f.get(key);
    for (const char* key : kVehicleOnly) f.get(key);
    f.get("ArrestPoints");
    f.finish();
    return std::nullopt;
  }
  a.kind = *kind;
  if (a.kind == AgentKind::Passenger) {
    for (const char* key : kVehicleOnly) f.refuse(key, "\"" + std::string(key) + "\" applies to vehicles only");
    f.optional("isTable", a.isTable, asBool(r));
    // A passenger who is to be scanned needs a place to stand in the scanner. Otherwise the point
    // may still be given, and its name is checked in the same way.
    if (a.isScanMe)
      f.required("ScanPoint", "a point name: where the passenger stands in the body scanner", a.ScanPoint, asName(r));
    else
      f.optional("ScanPoint", a.ScanPoint, asName(r));
    f.required("TablePoint", "a point name: where the passenger stands at the desk", a.TablePoint, asName(r));
    f.optional("ArrestPoints", a.ArrestPoints, asNames(r, kMaxRoute));
    f.optional("speed", a.speed, asReal(r, 0.5f, 6));
    f.optional("trousers", a.trousers, asColour(r));
  } else {
    for (const char* key : kPassengerOnly) f.refuse(key, "\"" + std::string(key) + "\" applies to passengers only");
    f.required("ArrestPoints", kNamesPhrase, a.ArrestPoints, asNames(r, kMaxRoute));
    f.optional("AIMovementSpeed", a.AIMovementSpeed, asReal(r, 0.01f, 1));
    f.optional("colour", a.colour, asColour(r));
    // Set before the list is looked at, so a vehicle without "doors" gets all four. An empty list
    // is accepted and means a car with no doors that open.
    a.doors = vehicleDoorNames();
    if (const json* d = f.get("doors")) {
      if (auto doors = r.names(*d, f.path("doors"), 4)) {
        // A repeated door would give the car two objects of one name in the same place.
        // ["FrontLeft", "FrontLeft"] is faulted at index 1, the second mention.
        std::set<std::string> seen;
        bool ok = true;
        for (size_t i = 0; i < doors->size(); ++i) {
          const std::string& door = (*doors)[i];
          const auto& known = vehicleDoorNames();
          if (std::find(known.begin(), known.end(), door) == known.end()) {
            r.fault(
                childPath(f.path("doors"), i),
                "unknown door " + quoteText(door) + "; a car's doors are FrontLeft, RearLeft, FrontRight, RearRight");
            ok = false;
          } else if (!seen.insert(door).second) {
            r.fault(childPath(f.path("doors"), i), "the door " + quoteText(door) + " is listed twice");
            ok = false;
          }
        }
        if (ok) a.doors = *doors;
      }
    }
    if (const json* s = f.get("driverSide")) {
      if (s->is_string() && (s->get<std::string>() == "left" || s->get<std::string>() == "right"))
        a.driverSide = s->get<std::string>() == "left" ? Side::Left : Side::Right;
      else
        r.fault(f.path("driverSide"), "expected \"left\" or \"right\", got " + whatIs(*s));
    }
    if (const json* d = f.get("driver", "the driver {\"PassPort\": document, \"isWanted\": bool}")) {
      Fields df(r, *d, f.path("driver"), "the driver {\"PassPort\": document, \"isWanted\": bool}");
      if (const json* p = df.get("PassPort", "the passport's data"))
        if (auto doc = readDocument(r, *p, df.path("PassPort"))) a.driver.PassPort = *doc;
      // The driver's own flag, kept apart from the agent's isWanted, which was read above for both
      // kinds.
      df.optional("isWanted", a.driver.isWanted, asBool(r));
      df.finish();
    }
  }
  f.finish();
  if (r.faultCount() != before) return std::nullopt;
  return a;
}

// Appends the sound actions in document order, and goes on past a bad one so that each is
// reported. Whether a target exists is not judged here: only the form of its name is checked.
void readCutSceneActions(Reader& r, const json& v, const std::string& path, std::vector<CutSceneAction>& out) {
  if (!v.is_array()) {
    r.fault(path, "expected a list of actions like {\"show\": \"Name\"} or {\"hide\": \"Name\"}, got " + whatIs(v));
    return;
  }
  if (v.size() > 100) {
    r.fault(path, "expected at most 100 actions, got " + std::to_string(v.size()));
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string p = childPath(path, i);
    const json& a = v[i];
    // Exactly one key is allowed, so {"show": "A", "hide": "B"} is refused rather than read as one
    // of the two. It also means that an action without "show" must have "hide".
    if (!a.is_object() || a.size() != 1 || !(a.contains("show") || a.contains("hide"))) {
      r.fault(p, "expected {\"show\": \"Name\"} or {\"hide\": \"Name\"}, got " +
                     (a.is_object() ? shortDump(a) : whatIs(a)));
      continue;
    }
    CutSceneAction action;
    action.show = a.contains("show");
    action.path = p;
    const char* key = action.show ? "show" : "hide";
    if (auto target = r.name(a.at(key), childPath(p, key))) {
      action.target = *target;
      out.push_back(action);
    }
  }
}

// Names that the builder gives to the level's fixed objects; a piece, point, agent or jail of that name would
// make "look at X" and object paths ambiguous.
const std::set<std::string, std::less<>>& reservedNames() {
  static const std::set<std::string, std::less<>> kNames = {
      "Pieces",     "Points",    "Agents",        "Jails",     "ScannerGate", "RedLight", "GreenLight", "BodyScanner",
      "ScanBar",    "Door",      "BlueDoor",      "GreenDoor", "RedDoor",     "Desk",     "Laptop",     "Screen",
      "Approve",    "Ban",       "Barrier",       "Arm",       "PlayerView",  "LevelUI",  "NextBtn",    "PassBtn",
      "ArrestBtn",  "TableBtn",  "ScanArrestBtn", "Passport",  "Driver",      "Hinge",    "FrontLeft",  "RearLeft",
      "FrontRight", "RearRight", "Occupant",      "Escort"};
  return kNames;
}

// One table serves all four lists, so a point may not share its name with a jail either. Names are
// claimed in the order pieces, points, agents, jails; the first user keeps the name and each later
// one is faulted against it. Only entries that were read without fault are in the lists.
void checkNames(Reader& r, const LevelDef& level) {
  std::map<std::string, std::string, std::less<>> owner;  // name -> path of its first user
  auto claim = [&](const std::string& name, const std::string& path, const char* what) {
    if (reservedNames().count(name)) {
      r.fault(path, "the name " + quoteText(name) + " belongs to one of the level's fixed objects; give the " + what +
                        " another name");
      return;
    }
    auto [it, fresh] = owner.emplace(name, path);
    if (!fresh) r.fault(path, "the name " + quoteText(name) + " is already used at " + shownPath(it->second));
  };
  for (const PieceDef& p : level.pieces) claim(p.name, p.path, "piece");
  for (const PointDef& p : level.points) claim(p.name, p.path, "point");
  // An agent's name is a field of its object, so the fault points at that field. The others are
  // keyed by name, and their own path already ends in it.
  for (const AgentDef& a : level.agents) claim(a.name, childPath(a.path, "name"), "agent");
  for (const JailDef& j : level.jails) claim(j.name, j.path, "jail");
}

}  // namespace

std::string describeValue(const json& v) { return whatIs(v); }

std::optional<LevelDef> readLevel(const json& doc, std::vector<PathFault>& faults) {
  Reader r(faults);
  // The caller's list may hold faults from earlier work, so success is judged by what this call
  // adds, not by the list being empty.
  const size_t before = r.faultCount();
  Fields top(r, doc, "", "a level (a JSON object)");
  if (!top.ok()) return std::nullopt;
  LevelDef level;

  if (const json* format = top.get("format", "the format version, 1"))
    if (auto version = r.integer(*format, top.path("format"), 1, 1000); version && *version != 1)
      r.fault(top.path("format"), "this game reads format 1, got " + std::to_string(*version));
  top.required("PrimaryObjectives", "the level's main objective text", level.PrimaryObjectives, asText(r));
  // A list of at most 16 objective texts; `required` says whether the level must have it.
  auto objectiveTexts = [&](const char* key, bool required, std::vector<std::string>& out) {
    // A list that is not required passes no wording to get(), which then treats its absence as
    // normal and leaves `out` empty.
    const json* s = required ? top.get(key, "a list of objective texts") : top.get(key);
    if (!s) return;
    if (!s->is_array() || s->size() > 16) {
      r.fault(top.path(key), "expected a list of at most 16 objective texts, got " +
                                 (s->is_array() ? "a list of " + std::to_string(s->size()) : whatIs(*s)));
      return;
    }
    for (size_t i = 0; i < s->size(); ++i)
      if (auto t = r.text((*s)[i], childPath(top.path(key), i))) out.push_back(*t);
  };
  objectiveTexts("SecondaryObjectives", true, level.SecondaryObjectives);
  objectiveTexts("VehicleObjectives", false, level.VehicleObjectives);
  if (const json* t = top.get("TotalPeople", "the number of decisions that complete the level"))
    if (auto n = r.integer(*t, top.path("TotalPeople"), 1, int(kMaxAgents))) level.TotalPeople = *n;
  top.optional("ContainsCutScene", level.ContainsCutScene, asBool(r));
  top.optional("CutSceneDelay", level.CutSceneDelay, asReal(r, 0, 600));
  if (const json* e = top.get("OnCutSceneEndEvent"))
    readCutSceneActions(r, *e, top.path("OnCutSceneEndEvent"), level.OnCutSceneEndEvent);

  // Pieces and points are objects keyed by name, so that a level can override one of the layout's by its name.
  auto keyed = [&](const char* key, size_t max, auto&& readOne) {
    const json* section = top.get(key);
    if (!section) return;
    if (!section->is_object()) {
      r.fault(top.path(key), "expected an object of named entries, got " + whatIs(*section));
      return;
    }
    if (section->size() > max) {
      r.fault(top.path(key),
              "expected at most " + std::to_string(max) + " entries, got " + std::to_string(section->size()));
      return;
    }
    // The library keeps an object's keys sorted, so pieces, points and jails come out in name
    // order, not in the order of the document. Agents stand in a list and do keep theirs.
    for (auto it = section->begin(); it != section->end(); ++it) {
      const std::string p = childPath(top.path(key), it.key());
      // The key is wrapped as a JSON string so that it meets the same rules as any other name. An
      // entry with a bad key is reported and its contents are not read.
      if (r.name(json(it.key()), p)) readOne(it.key(), it.value(), p);
    }
  };
  keyed("pieces", kMaxPieces, [&](const std::string& name, const json& v, const std::string& p) {
    PieceDef piece;
    piece.name = name;
    piece.path = p;
    const size_t was = r.faultCount();
    readPiece(r, v, p, piece);
    if (r.faultCount() == was) level.pieces.push_back(std::move(piece));
  });
  keyed("points", kMaxPoints, [&](const std::string& name, const json& v, const std::string& p) {
    if (auto pos = r.position(v, p)) level.points.push_back({name, p, *pos});
  });
  keyed("jails", kMaxAgents, [&](const std::string& name, const json& v, const std::string& p) {
    Fields f(r, v, p, "a jail {\"position\", \"yaw\", \"occupant\"}");
    if (!f.ok()) return;
    JailDef jail;
    jail.name = name;
    jail.path = p;
    const size_t was = r.faultCount();
    readPlacement(f, r, jail.at, true);
    f.optional("occupant", jail.occupant, asName(r));
    f.finish();
    if (r.faultCount() == was) level.jails.push_back(std::move(jail));
  });

  auto section = [&](const char* key, const char* what, auto&& readBody) {
    // `what` serves twice: as the hint when the section is missing and as the expected form when
    // it is not an object.
    if (const json* v = top.get(key, what)) {
      Fields f(r, *v, top.path(key), what);
      if (f.ok()) readBody(f);
      f.finish();
    }
  };
  section("gate", "the scanner gate {\"position\", \"yaw\", \"volume\"}", [&](Fields& f) {
    level.gate.path = f.path();
    readPlacement(f, r, level.gate.at, true);
    if (const json* v = f.get("volume", "the gate's trigger volume"))
      if (auto vol = readVolume(r, *v, f.path("volume"))) level.gate.volume = *vol;
  });
  section("bodyScanner", "the body scanner {\"position\", \"yaw\", \"volume\"}", [&](Fields& f) {
    level.bodyScanner.path = f.path();
    readPlacement(f, r, level.bodyScanner.at, true);
    if (const json* v = f.get("volume", "the body scanner's trigger volume"))
      if (auto vol = readVolume(r, *v, f.path("volume"))) level.bodyScanner.volume = *vol;
  });
  section("desk", "the desk {\"position\", \"yaw\", \"volumes\", \"laptop\", \"stamps\"}", [&](Fields& f) {
    level.desk.path = f.path();
    readPlacement(f, r, level.desk.at, true);
    if (const json* v = f.get("volumes", "a list of one or two trigger volumes")) {
      if (!v->is_array() || v->empty() || v->size() > 2) {
        r.fault(f.path("volumes"), "expected a list of one or two volumes, got " +
                                       (v->is_array() ? "a list of " + std::to_string(v->size()) : whatIs(*v)));
      } else {
        for (size_t i = 0; i < v->size(); ++i)
          if (auto vol = readVolume(r, (*v)[i], childPath(f.path("volumes"), i))) level.desk.volumes.push_back(*vol);
      }
    }
    // Both placements are optional and have the same form, so each key is paired with the field it
    // fills. The pointers lead into `level`, which outlives the loop.
    for (auto [key, at] : {std::pair{"laptop", &level.desk.laptop}, std::pair{"stamps", &level.desk.stamps}}) {
      if (const json* v = f.get(key)) {
        Fields sub(r, *v, f.path(key), "a placement {\"position\", \"yaw\"} on the desk");
        if (sub.ok()) readPlacement(sub, r, *at, false);
        sub.finish();
      }
    }
  });
  section("barrier", "the barrier {\"position\", \"yaw\", \"armLength\"}", [&](Fields& f) {
    level.barrier.path = f.path();
    readPlacement(f, r, level.barrier.at, true);
    f.optional("armLength", level.barrier.armLength, asReal(r, 0.5f, 12));
  });
  section("view", "the player's view {\"position\", \"yaw\", \"pitch\", \"yawRange\", \"pitchRange\"}", [&](Fields& f) {
    ViewDef& view = level.view;
    view.path = f.path();
    f.required("position", kPositionPhrase, view.position, asPosition(r));
    f.optional("yaw", view.yaw, asReal(r, -180, 180));
    f.optional("pitch", view.pitch, asReal(r, -89, 89));
    // Takes a pair with lo <= min <= max <= hi, so equal ends are allowed. For yawRange [-60, 60]
    // passes, while [60, -60] and [-200, 0] do not. Both ends are written only after the whole
    // test, so a bad pair leaves the defaults complete.
    auto range = [&](const char* key, float lo, float hi, float& min, float& max) {
      const json* v = f.get(key);
      if (!v) return;
      if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
          !((*v)[0].get<double>() >= lo && (*v)[0].get<double>() <= (*v)[1].get<double>() &&
            (*v)[1].get<double>() <= hi)) {
        r.fault(f.path(key), "expected [min, max] degrees with " + number(lo) + " <= min <= max <= " + number(hi) +
                                 ", got " + (v->is_array() ? shortDump(*v) : whatIs(*v)));
        return;
      }
      min = (*v)[0].get<float>();
      max = (*v)[1].get<float>();
    };
    range("yawRange", -180, 180, view.minYaw, view.maxYaw);
    range("pitchRange", -89, 89, view.minPitch, view.maxPitch);
  });

  if (const json* a = top.get("agents", "a list of agents")) {
    if (!a->is_array() || a->size() > kMaxAgents) {
      r.fault(top.path("agents"), "expected a list of at most " + std::to_string(kMaxAgents) + " agents, got " +
                                      (a->is_array() ? "a list of " + std::to_string(a->size()) : whatIs(*a)));
    } else {
      // Document order is kept, as the built level lists its agents in the order of the
      // definition.
      for (size_t i = 0; i < a->size(); ++i)
        if (auto agent = readAgent(r, (*a)[i], childPath(top.path("agents"), i))) level.agents.push_back(*agent);
    }
  }
  // Has to follow every read of a top-level field, since a field asked for later would be reported
  // as unknown. The name check comes after it because it needs all four lists filled.
  top.finish();
  checkNames(r, level);
  // Even a single fault withholds the level, so the partly filled lists and leftover defaults
  // behind it never reach the caller.
  if (r.faultCount() != before) return std::nullopt;
  return level;
}

}  // namespace content
