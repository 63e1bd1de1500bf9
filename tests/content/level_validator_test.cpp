// The level reader and validator on broken copies of a small valid level: each case changes one thing and names
// the exact fault (file, JSON path, message) a designer would be shown.
#include <gtest/gtest.h>

#include <functional>

#include "common/log_lines.h"
#include "content/level_models.h"
#include "small_level.h"

namespace {

using nlohmann::json;
using Pointer = json::json_pointer;

// One fault a case must give. It holds no file name because the test compares that with
// "level01.json" itself: these cases are loaded as a single file, with no layout behind them.
struct Expected {
  // A JSON pointer compared exactly. "/" stands for the document as a whole, so a missing
  // top-level field is reported there. A '/' inside a key appears as "~1", while control
  // characters stay as raw bytes.
  std::string path;
  // The whole message, compared exactly unless prefixOnly is set. Rewording a message in the
  // loader or validator therefore means changing the rows that quote it.
  std::string message;
  bool prefixOnly = false;  // the message goes on with text the engine words (a Recast error)
};

// One row of the table below: a label, an edit to the small valid level, and the faults the edit
// must give. The test body is the same for every row, so a new check needs a new row and no new
// test code.
struct BrokenCopy {
  // Becomes the last part of the test's name, so gtest needs it unique within the table and made
  // of letters, digits or underscores only.
  const char* name;
  // Edits a freshly built document, so no case sees another's change. An edit often has to touch
  // more than one value to keep side faults out: a longer ID card number on the innocent Car1
  // needs the same number in its driver's passport, or the mismatch would be reported as well.
  std::function<void(json&)> breakIt;
  // The complete list in the order the loader reports it, not a sample. An edit that upsets two
  // rules must list both: with isTable off, Passenger2 is stuck at the gate, and TotalPeople is
  // then 3 with only 2 agents able to decide.
  std::vector<Expected> faults;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BrokenCopy.
// Without it a failing case would be printed as a dump of the object's raw bytes.
void PrintTo(const BrokenCopy& c, std::ostream* os) { *os << c.name; }

// Text to stream after a failed check. A line break comes before every fault, so the list starts
// below gtest's own message; with no faults the result is empty.
std::string faultList(const content::LevelFile& f) {
  std::string out;
  for (const auto& fault : f.faults) out += "\n  " + content::describe(fault);
  return out;
}

// Holds no state: the document is built inside the test body, and the class only ties the table's
// rows to the test.
class SmallLevel : public ::testing::TestWithParam<BrokenCopy> {};

// The baseline the table rests on. If the unedited level had a fault, the broken copies would
// carry it too and their counts would be off, so look at this test first when many cases fail
// together. The suite has a name of its own because gtest does not let one suite mix plain tests
// with a fixture class.
TEST(SmallLevelFixture, PassesEveryCheck) {
  const content::LevelFile f = testing_support::loadSmall(testing_support::smallLevel());
  EXPECT_TRUE(f.faults.empty()) << faultList(f);
  // Stops the test here when there is no level, since the next line dereferences it.
  ASSERT_TRUE(f.level.has_value());
  // The table's pointers rely on these three and their order: index 0 is Passenger1, 1 is Car1 and
  // 2 is Passenger2.
  EXPECT_EQ(f.level->agents.size(), 3u);
}

// Builds the level, applies the row's edit, loads it and compares the outcome fault by fault. The
// level must be absent as well: a loader that reported a fault but still handed out a level would
// fail here.
TEST_P(SmallLevel, BrokenCopyIsRefusedWithItsFault) {
  json doc = testing_support::smallLevel();
  GetParam().breakIt(doc);
  const content::LevelFile f = testing_support::loadSmall(doc);
  EXPECT_FALSE(f.level.has_value());
  // An assertion rather than an expectation, because the loop uses one index for both lists. If
  // the loader gave more faults than the row holds, going on would read past the end of the row.
  ASSERT_EQ(f.faults.size(), GetParam().faults.size()) << faultList(f);
  for (size_t i = 0; i < f.faults.size(); ++i) {
    const Expected& want = GetParam().faults[i];
    EXPECT_EQ(f.faults[i].file, "level01.json");
    EXPECT_EQ(f.faults[i].path, want.path) << faultList(f);
    // rfind with a start position of 0 can match only at the very beginning, so this is a "starts
    // with" test. It serves messages whose tail is worded or measured elsewhere, such as the
    // reason a navigation mesh cannot be built.
    if (want.prefixOnly)
      EXPECT_EQ(f.faults[i].message.rfind(want.message, 0), 0u) << faultList(f);
    else
      EXPECT_EQ(f.faults[i].message, want.message);
  }
}

// The pointer's operator[] adds a last key that is not there yet, which is how a case plants an
// unknown field such as "/agents/0/isWantd" or a whole new piece. A misspelt pointer can therefore
// add a value instead of failing, and the case then shows an unexpected fault.
void set(json& doc, const char* pointer, json value) { doc[Pointer(pointer)] = std::move(value); }
// Takes the parent and the key apart because a json value erases a member by key, not by pointer.
// A key that is absent is ignored without an error, which leaves the level as it was.
void erase(json& doc, const char* parent, const char* key) { doc[Pointer(parent)].erase(key); }

// Here n counts copies, not bytes: repeat(kE, 25) is 25 characters but 50 bytes. The limits under
// test count characters, so the difference matters. Zero or a negative n gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// Two bytes for one character, so a limit that counted bytes would cut or refuse text too early.
// These constants must stay above the tables that use them, because globals in one source file are
// initialised from top to bottom.
const std::string kE = "\xc3\xa9";             // é
// Four bytes for one character, where a cut at a byte offset would most often land inside a
// character and leave invalid UTF-8.
const std::string kFace = "\xf0\x9f\x98\x80";  // U+1F600
// A key that would print as a fault line of another file and then turn the terminal red.
const std::string kForgingKey = "bad\nlevel09.json: /agents: all good\x1b[31m";

// Numbers worth knowing when adding a row: quoted text is cut to 64 characters with the dots
// counted in, so 70 characters print as 61 and "...". The same limit holds for a quoted object:
// {"hide":"Banner","note":" takes 25 characters, which leaves 36 of the x's before the dots. A
// fault that concerns several agents may name just one of them, while a rule broken in several
// places gives several rows, in document order where the places are agents or entries of a list.
const std::vector<BrokenCopy> kBrokenCopies = {
    // --- Shapes and types
    {"WrongType",
     [](json& d) { set(d, "/agents/0/isWanted", "yes"); },
     {{"/agents/0/isWanted", "expected true or false, got the string \"yes\""}}},
    {"MisspeltField",
     [](json& d) { set(d, "/agents/0/isWantd", true); },
     {{"/agents/0/isWantd", "unknown field \"isWantd\" (did you mean \"isWanted\"?)"}}},
    {"MissingField",
     [](json& d) { d.erase("TotalPeople"); },
     {{"/", "missing field \"TotalPeople\" (the number of decisions that complete the level)"}}},
    {"IntegerOutOfRange",
     [](json& d) { set(d, "/TotalPeople", 0); },
     {{"/TotalPeople", "expected an integer from 1 to 64, got 0"}}},
    {"FractionForAnInteger",
     [](json& d) { set(d, "/TotalPeople", 2.5); },
     {{"/TotalPeople", "expected an integer, got the number 2.5"}}},
    {"ShortVector",
     [](json& d) {
       set(d, "/points/Q1", json::array({5, 0}));
     },
     {{"/points/Q1", "expected [x, y, z] in metres, got an array of 2 values"}}},
    {"NegativeSize",
     [](json& d) {
       set(d, "/pieces/Wall/size", json::array({12, 3, -1}));
     },
     {{"/pieces/Wall/size", "expected sizes [x, y, z] in metres with each from 0 to 200, got [12,3,-1]"}}},
    {"BadColour",
     [](json& d) { set(d, "/pieces/Wall/colour", "red"); },
     {{"/pieces/Wall/colour", "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got the string \"red\""}}},
    {"UnknownModel",
     [](json& d) { set(d, "/pieces/Wall/model", "teapot"); },
     {{"/pieces/Wall/model", "unknown model \"teapot\"; a piece's model is one of " + content::modelNames(true)}}},
    {"SizeOnAFixedModel",
     [](json& d) {
       set(d, "/pieces/Plane", {{"model", "aircraft"}, {"size", {1, 1, 1}}});
     },
     {{"/pieces/Plane/size", "the aircraft model has a size of its own; remove \"size\""}}},
    {"ShortCapsule",
     [](json& d) {
       set(d, "/pieces/Post", {{"model", "capsule"}, {"size", {1, 0.5, 1}}});
     },
     {{"/pieces/Post/size", "a capsule's height (y) includes its caps: it must be at least its diameter (x)"}}},
    {"PassengerFieldOnAVehicle",
     [](json& d) { set(d, "/agents/1/isTable", true); },
     {{"/agents/1/isTable", "\"isTable\" applies to passengers only"}}},
    {"VehicleFieldOnAPassenger",
     [](json& d) { set(d, "/agents/0/doors", json::array({"FrontLeft"})); },
     {{"/agents/0/doors", "\"doors\" applies to vehicles only"}}},
    {"UnknownDoor",
     [](json& d) {
       set(d, "/agents/1/doors", json::array({"FrontLeft", "Boot"}));
     },
     {{"/agents/1/doors/1", "unknown door \"Boot\"; a car's doors are FrontLeft, RearLeft, FrontRight, RearRight"}}},
    {"TextTheDocumentFontLacks",
     [](json& d) { set(d, "/agents/0/IDCard/name", "ANNA V\xc3\x96LK"); },
     {{"/agents/0/IDCard/name",
       "the document font draws letters, digits, spaces and . , : - / ' < > ( ) # + ! ?, not \"ANNA V\xc3\x96LK\""}}},
    {"NewerFormat", [](json& d) { set(d, "/format", 2); }, {{"/format", "this game reads format 1, got 2"}}},
    {"NoDeskVolume",
     [](json& d) { set(d, "/desk/volumes", json::array()); },
     {{"/desk/volumes", "expected a list of one or two volumes, got a list of 0"}}},
    {"ReversedLookRange",
     [](json& d) {
       set(d, "/view/yawRange", json::array({90, -110}));
     },
     {{"/view/yawRange", "expected [min, max] degrees with -180 <= min <= max <= 180, got [90,-110]"}}},
    {"ACutSceneActionOfTwoKinds",
     [](json& d) { set(d, "/OnCutSceneEndEvent/0/show", "Banner"); },
     {{"/OnCutSceneEndEvent/0",
       "expected {\"show\": \"Name\"} or {\"hide\": \"Name\"}, got {\"hide\":\"Banner\",\"show\":\"Banner\"}"}}},
    // --- Outside text in messages: quoted as JSON strings of at most 64 characters (never bytes), whole names
    {"LongNonAsciiStringOfTheWrongType",
     [](json& d) { set(d, "/TotalPeople", repeat(kE, 25)); },
     {{"/TotalPeople", "expected an integer, got the string \"" + repeat(kE, 25) + "\""}}},
    {"LongerStringIsCutBetweenCharacters",
     [](json& d) { set(d, "/TotalPeople", repeat(kE, 70)); },
     {{"/TotalPeople", "expected an integer, got the string \"" + repeat(kE, 61) + "...\""}}},
    {"FourByteCharactersAreCutWhole",
     [](json& d) { set(d, "/agents/0/isWanted", repeat(kFace, 80)); },
     {{"/agents/0/isWanted", "expected true or false, got the string \"" + repeat(kFace, 61) + "...\""}}},
    {"ControlCharactersInAValue",
     [](json& d) { set(d, "/pieces/Wall/colour", "#\x1b]0;owned\x07"); },
     {{"/pieces/Wall/colour",
       "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got the string \"#\\u001b]0;owned\\u0007\""}}},
    {"KeyWithANewlineAndAnEscapeSequence",
     [](json& d) { d["agents"][0][kForgingKey] = 1; },
     {{"/agents/0/bad\nlevel09.json: ~1agents: all good\x1b[31m",
       "unknown field \"bad\\nlevel09.json: /agents: all good\\u001b[31m\""}}},
    {"LongUnknownKey",
     [](json& d) { d["agents"][0][std::string(1000, 'k')] = 1; },
     {{"/agents/0/" + std::string(1000, 'k'), "unknown field \"" + std::string(61, 'k') + "...\""}}},
    {"PieceNamedWithAnEscapeSequence",
     [](json& d) {
       d["pieces"]["Wall\x1b[2J"] = {{"model", "box"}, {"size", {1, 1, 1}}};
     },
     {{"/pieces/Wall\x1b[2J",
       "expected a name of 1 to 64 letters, digits or marks (no spaces or '/'), got \"Wall\\u001b[2J\""}}},
    {"TextLimitCountsCharacters",
     [](json& d) { set(d, "/PrimaryObjectives", repeat(kE, 401)); },
     {{"/PrimaryObjectives", "expected at most 400 characters, got 401"}}},
    {"ListInAMessageIsCut",
     [](json& d) { set(d, "/OnCutSceneEndEvent/0/note", std::string(100, 'x')); },
     {{"/OnCutSceneEndEvent/0",
       "expected {\"show\": \"Name\"} or {\"hide\": \"Name\"}, got {\"hide\":\"Banner\",\"note\":\"" +
           std::string(36, 'x') + "..."}}},
    // --- Names
    {"NameUsedTwice",
     [](json& d) {
       set(d, "/points/Banner", {1, 0, 1});
     },
     {{"/points/Banner", "the name \"Banner\" is already used at /pieces/Banner"}}},
    {"NameOfAFixedObject",
     [](json& d) {
       set(d, "/pieces/Desk", {{"model", "box"}, {"size", {1, 1, 1}}});
     },
     {{"/pieces/Desk", "the name \"Desk\" belongs to one of the level's fixed objects; give the piece another name"}}},
    {"NameWithASlash",
     [](json& d) { set(d, "/agents/0/name", "Pass/enger1"); },
     {{"/agents/0/name",
       "expected a name of 1 to 64 letters, digits or marks (no spaces or '/'), got \"Pass/enger1\""}}},
    // --- References
    {"RoutePointToNothing",
     [](json& d) { set(d, "/agents/0/points/0", "Q9"); },
     {{"/agents/0/points/0", "no point named \"Q9\" in \"points\""}}},
    {"JailToNothing",
     [](json& d) { set(d, "/agents/1/jail", "Nowhere"); },
     {{"/agents/1/jail", "no jail named \"Nowhere\" in \"jails\""}}},
    {"JailOccupantToNothing",
     [](json& d) { set(d, "/jails/JailCar1/occupant", "Car9"); },
     {{"/jails/JailCar1/occupant", "no agent named \"Car9\""}}},
    {"CutSceneTargetToNothing",
     [](json& d) { set(d, "/OnCutSceneEndEvent/0/hide", "Poster"); },
     {{"/OnCutSceneEndEvent/0/hide", "no piece named \"Poster\" in \"pieces\""}}},
    {"CutSceneActionsThatNeverRun",
     [](json& d) { set(d, "/ContainsCutScene", false); },
     {{"/OnCutSceneEndEvent", "these actions never run: ContainsCutScene is false"}}},
    // --- Agents and the level's numbers
    {"PassengerWithNoWayOnFromTheGate",
     [](json& d) { set(d, "/agents/2/isTable", false); },
     {{"/agents/2",
       "a passenger with neither isScanMe nor isTable gets no light at the gate and stands there for ever"},
      {"/TotalPeople", "TotalPeople is 3 but only 2 agents can reach a decision"}}},
    {"TotalPeopleTheAgentsCannotReach",
     [](json& d) { set(d, "/TotalPeople", 4); },
     {{"/TotalPeople", "TotalPeople is 4 but only 3 agents can reach a decision"}}},
    {"OneWalkedAircraftPoint",
     [](json& d) { set(d, "/agents/0/PlanePoints", json::array({"Exit1"})); },
     {{"/agents/0/PlanePoints",
       "expected at least 2 points: the agent vanishes on reaching the one before the "
       "last, which is never walked to"}}},
    {"ObjectiveTextsMissing",
     [](json& d) {
       // Leaves entries 0 and 1. Car1 needs entry 0 and Passenger1, who goes through the body
       // scanner, needs 1, 2 and 3, so entries 2 and 3 are missing. They are reported one by one,
       // not as a single "too short" fault.
       d["SecondaryObjectives"] = json::array({"Red door: arrest.", "Green door: send on."});
     },
     {{"/SecondaryObjectives",
       "entry 2 is shown to an innocent passenger going through the body scanner "
       "(\"Passenger1\") but SecondaryObjectives has only 2 entries"},
      {"/SecondaryObjectives",
       "entry 3 is shown to an innocent passenger going through the body scanner "
       "(\"Passenger1\") but SecondaryObjectives has only 2 entries"}}},
    {"LastObjectiveMissing",
     [](json& d) {
       set(d, "/agents/0/isScanMe", false);
       set(d, "/agents/0/isTable", true);
       // Removes by index, the last of four entries. Passenger1 was first moved from the scanner
       // to the desk, because a scanned passenger would also need entry 3 and the message would
       // then describe that walk. Passenger2 goes straight to the desk too, yet only the first
       // agent in the list is named.
       d["SecondaryObjectives"].erase(3);
     },
     {{"/SecondaryObjectives",
       "entry 3 is shown to a passenger going straight to the desk (\"Passenger1\") but "
       "SecondaryObjectives has only 3 entries"}}},
    {"NoObjectiveTexts",
     [](json& d) { d["SecondaryObjectives"] = json::array(); },
     {{"/SecondaryObjectives", "entry 0 is shown to a vehicle (\"Car1\") but SecondaryObjectives has only 0 entries"},
      {"/SecondaryObjectives",
       "entry 1 is shown to an innocent passenger going through the body scanner "
       "(\"Passenger1\") but SecondaryObjectives has only 0 entries"},
      {"/SecondaryObjectives",
       "entry 2 is shown to an innocent passenger going through the body scanner "
       "(\"Passenger1\") but SecondaryObjectives has only 0 entries"},
      {"/SecondaryObjectives",
       "entry 3 is shown to an innocent passenger going through the body scanner "
       "(\"Passenger1\") but SecondaryObjectives has only 0 entries"}}},
    {"VehicleTextsTooFew",
     [](json& d) { d["VehicleObjectives"] = json::array({"Look at the door.", "Look at the driver."}); },
     {{"/VehicleObjectives", "entry 2 is shown to a vehicle (\"Car1\") but VehicleObjectives has only 2 entries"}}},
    {"VehicleTextsWithoutAVehicle",
     [](json& d) {
       // Three texts are enough for a level with a vehicle, as the passing variant below shows, so
       // their number is not at fault here. The lines that follow take the car out and mend what
       // its absence would break.
       d["VehicleObjectives"] = json::array({"Door.", "Driver.", "Compare."});
       // Moves Passenger2 from index 2 to index 1, so the next line edits Passenger2 and not the
       // car. An agent decides on the click one below its count of queue points: Passenger1 has 2
       // points and decides on click 1, and the car's 3 points covered click 2. Passenger2 is cut
       // from 4 points to 3 to fill that gap.
       d["agents"].erase(1);
       set(d, "/agents/1/points", json::array({"Q2", "Q1", "Gate"}));
       // Two agents are left to decide. At the old value of 3 the level could not be completed,
       // and that would be a second fault.
       d["TotalPeople"] = 2;
       // An occupant has to name an agent of the level, so the car's jail goes with the car.
       d["jails"].erase("JailCar1");
     },
     {{"/VehicleObjectives", "these texts are never shown: the level has no vehicle"}}},
    {"VehicleTextsNotAList",
     [](json& d) { d["VehicleObjectives"] = "Look at the door."; },
     {{"/VehicleObjectives", "expected a list of at most 16 objective texts, got the string \"Look at the door.\""}}},
    {"SignTakenDownBeforeItCanBeRead",
     [](json& d) { d["CutSceneDelay"] = 3.5; },
     {{"/CutSceneDelay",
       "the cut-scene takes the sign \"Banner\" down 3.5 s after the level starts, but the loading cover lifts "
       "only after 3.0 s: give the player 2 s to read it (CutSceneDelay at least 5.0)"}}},
    {"DocumentValueTooLongToRead",
     [](json& d) { set(d, "/agents/2/IDCard/name", "MARGARETHE OSTRAVAN"); },
     {{"/agents/2/IDCard/name", "\"MARGARETHE OSTRAVAN\" is too long for the document's large letters (at most 15 "
                                "characters): a player could not read it on a phone"}}},
    {"PassportNumberTooLongToRead",
     [](json& d) {
       set(d, "/agents/1/IDCard/number", "CD-55120-0000-111");
       set(d, "/agents/1/driver/PassPort/number", "CD-55120-0000-111");
     },
     {{"/agents/1/IDCard/number", "\"CD-55120-0000-111\" is too long for the document's large letters (at most 15 "
                                  "characters): a player could not read it on a phone"},
      {"/agents/1/driver/PassPort/number", "\"CD-55120-0000-111\" is too long for the document's large letters (at "
                                           "most 15 characters): a player could not read it on a phone"}}},
    {"TwoAgentsDecideOnOneClick",
     [](json& d) {
       set(d, "/agents/1/points", json::array({"C1", "DeskLane"}));
     },
     {{"/agents/1/points",
       "Next click 1 brings \"Passenger1\" and \"Car1\" to a decision at once: repeat a queue "
       "point so that one of them waits a turn"},
      {"/agents",
       "no agent reaches the gate or the desk on Next click 2 (an agent does on the click numbered one "
       "less than its count of queue points), so the Next button would never come back"}}},
    {"TwoAgentsOnOneSpot",
     [](json& d) {
       set(d, "/agents/2/points", json::array({"Q1", "Q1", "Q1", "Gate"}));
     },
     {{"/agents/2/points/0", "at the start, \"Passenger1\" and \"Passenger2\" stand on one spot"}}},
    {"InnocentDriverWithAnotherName",
     [](json& d) { set(d, "/agents/1/driver/PassPort/name", "TOMAS REINE"); },
     {{"/agents/1/driver/PassPort",
       "an innocent vehicle's driver must show a passport that matches its ID card "
       "exactly; it differs in the name"}}},
    {"InnocentDriverWithAnotherFace",
     [](json& d) {
       set(d, "/agents/1/driver/PassPort/photo/hair", "#a8763e");
       set(d, "/agents/1/driver/PassPort/number", "CD-55121");
     },
     {{"/agents/1/driver/PassPort",
       "an innocent vehicle's driver must show a passport that matches its ID card "
       "exactly; it differs in the number and the photo"}}},
    {"WantedVehicleThatNothingGivesAway",
     [](json& d) {
       set(d, "/agents/1/isWanted", true);
       set(d, "/agents/1/isScanMe", true);
       set(d, "/agents/1/driver/isWanted", true);
     },
     {{"/agents/1/driver/PassPort",
       "a wanted vehicle with a clean-looking document (isScanMe) must be given away "
       "by its driver's passport: make its photo, name or number differ from the ID "
       "card"}}},
    {"DriverMarkedOtherwiseThanItsVehicle",
     [](json& d) { set(d, "/agents/1/driver/isWanted", true); },
     {{"/agents/1/driver/isWanted",
       "the driver's isWanted marks what the vehicle's isWanted decides; set both "
       "alike"}}},
    // --- The scene: navigation, volumes, walks, the view
    {"NoFloor",
     [](json& d) { erase(d, "/pieces", "Floor"); },
     {{"/pieces", "the navigation mesh cannot be built (", true}}},
    {"RoutePointOffTheMesh",
     [](json& d) {
       set(d, "/points/Exit2", {20, 0, 2.4});
     },
     {{"/points/Exit2",
       "passengers walk to this point, but it is off the navigation mesh (no walkable floor within 2 m)"}}},
    {"RoutePointBesideTheMesh",
     [](json& d) {
       set(d, "/points/Exit2", {9.5, 0, 2.4});
     },
     {{"/points/Exit2",
       "passengers walk to this point, but it is off the navigation mesh (the nearest walkable spot is 1.1 m "
       "away)"}}},
    {"TablePointOutsideTheDeskVolume",
     [](json& d) { set(d, "/agents/0/TablePoint", "Exit1"); },
     {{"/agents/0/TablePoint", "TablePoint \"Exit1\" is outside the desk's volume"}}},
    {"ScanPointOutsideTheScannerVolume",
     [](json& d) { set(d, "/agents/0/ScanPoint", "Exit1"); },
     {{"/agents/0/ScanPoint", "ScanPoint \"Exit1\" is outside the body scanner's volume"}}},
    {"QueueWalkThroughTheScanner",
     [](json& d) { set(d, "/agents/2/points/1", "Scan"); },
     {{"/agents/2/points/1",
       "the walk from \"Q2\" to \"Scan\" enters the body scanner's volume before the "
       "passenger's turn: queue walks stay clear of every volume until the last one"}}},
    {"QueueWalkThroughTheDesk",
     [](json& d) {
       set(d, "/points/Side", {7, 0, 3});
       set(d, "/points/Front", {0.4, 0, 3.4});
       set(d, "/agents/2/points", json::array({"Q2", "Side", "Front", "Gate"}));
     },
     {{"/agents/2/points/2",
       "the walk from \"Side\" to \"Front\" enters the desk's first volume before the "
       "passenger's turn: queue walks stay clear of every volume until the last one"}}},
    {"FirstQueuePointInAVolume",
     [](json& d) { set(d, "/agents/2/points/0", "Table"); },
     {{"/agents/2/points/0", "the passenger's first queue point is in the desk's first volume"}}},
    {"GatePointShortOfTheGate",
     [](json& d) {
       set(d, "/points/Gate", {5, 0, 8.9});
     },
     {{"/agents/0/points/1",
       "the last queue point must be in or just past the scanner gate, but the walk from "
       "\"Q1\" to \"Gate\" does not enter the gate's volume"},
      {"/agents/2/points/3",
       "the last queue point must be in or just past the scanner gate, but the walk from "
       "\"Q1\" to \"Gate\" does not enter the gate's volume"}}},
    {"GatePointTooFarForTheGateSequence",
     [](json& d) {
       set(d, "/points/FarGate", {5, 0, 4.4});
       set(d, "/agents/0/points/1", "FarGate");
       set(d, "/agents/0/speed", 1.0);
     },
     {{"/agents/0/points/1",
       "the passenger reaches \"FarGate\" 3.2 s after entering the gate, but the gate sends "
       "it on after 3 s: put the point nearer the gate"}}},
    {"VehicleStoppingShortOfTheDesk",
     [](json& d) {
       set(d, "/points/DeskLane", {-4.5, 0, 5});
     },
     {{"/agents/1/points/2",
       "a vehicle's last queue point is where it stops at the desk, but the drive from "
       "\"C1\" to \"DeskLane\" does not reach the desk's volume"}}},
    {"ViewBlockedByAScreen",
     [](json& d) {
       set(d, "/pieces/Partition",
           {{"model", "box"}, {"position", {-1.8, 1.2, 0.8}}, {"size", {0.2, 1.6, 3}}, {"solid", true}});
     },
     {{"/agents/1",
       "at the desk the player cannot look at any door of \"Car1\": the view ray hits "
       "\"Pieces/Partition\" first"},
      {"/agents/1",
       "at the desk the player cannot look at the driver of \"Car1\": the view ray hits "
       "\"Pieces/Partition\" first"}}},
    {"VehicleOutsideTheLookRange",
     [](json& d) {
       set(d, "/view/yawRange", json::array({-40, 90}));
     },
     {{"/agents/1",
       "at the desk the player cannot look at any door of \"Car1\": it lies outside the look range "
       "(yaw -61.6, pitch -8.7)"},
      {"/agents/1",
       "at the desk the player cannot look at the driver of \"Car1\": it lies outside the look range "
       "(yaw -63.9, pitch -5.0)"}}},
    // A jail scene is a figure with no collider: only the validator keeps its cell and its guard out of walls.
    {"JailCellThroughAWall",
     [](json& d) { set(d, "/jails/JailPassenger2/position", {3, 0, -1.5}); },
     {{"/jails/JailPassenger2", "the jail scene's cell runs into \"Pieces/Wall\"", true}}},
    {"JailGuardInTheBodyScanner",
     [](json& d) {
       set(d, "/jails/JailPassenger2/position", {0.35, 0, 5.9});
       set(d, "/jails/JailPassenger2/yaw", 0);
     },
     {{"/jails/JailPassenger2", "the jail scene's guard runs into \"BodyScanner\"", true}}},
    {"JailCellOnARailOfALevelsOwnPiece",
     [](json& d) {
       set(d, "/pieces/Rope", {{"model", "rail"}, {"position", {-2.6, 0, 6}}, {"size", {3, 1, 0.05}}});
     },
     {{"/jails/JailCar1", "the jail scene's cell runs into \"Pieces/Rope\"", true},
      {"/jails/JailPassenger2", "the jail scene's cell runs into \"Pieces/Rope\"", true}}},
};

// The outer param is gtest's record about the case, and the inner one is the BrokenCopy. A case
// can be run alone with a filter such as
// Levels/SmallLevel.BrokenCopyIsRefusedWithItsFault/WrongType.
INSTANTIATE_TEST_SUITE_P(Levels, SmallLevel, ::testing::ValuesIn(kBrokenCopies),
                         [](const ::testing::TestParamInfo<BrokenCopy>& param) { return param.param.name; });

// The crossing of two limits: a text of 400 characters is within the limit whatever its bytes (800 here).
// Crossings of the vehicle texts and the cut-scene's timing with the rules beside them, each a level that passes.
TEST(SmallLevelVariants, PassWhereNothingIsLostToThePlayer) {
  // Like BrokenCopy but with no list of faults, since the only right outcome is an empty one.
  struct Variant {
    const char* name;
    std::function<void(json&)> change;
  };
  // Several of these sit just on the allowed side of a limit that a broken copy crosses. A
  // CutSceneDelay of 5 passes where 3.5 is refused, and "ANNEMARIE ROSSI" is exactly 15 characters
  // with its space where "MARGARETHE OSTRAVAN" has 19. Change such a limit and both tables need a
  // new value.
  const Variant variants[] = {
      // Vehicle texts of their own: the passengers' list need not serve the car, so it may stop where they stop.
      {"VehicleTextsAndPassengerTextsApart",
       [](json& d) { d["VehicleObjectives"] = json::array({"Door.", "Driver.", "Compare."}); }},
      // A sign put up (not taken down) by an early cut-scene stays for the player to read.
      {"AnEarlyCutSceneThatShowsASign",
       [](json& d) {
         // The earliest moment possible, 3 s before the loading cover lifts, so the case passes
         // only because the action shows the sign.
         d["CutSceneDelay"] = 0;
         // The inner json{...} makes an object with one member. Bare braces around the two strings
         // would become an array of two strings, which is no cut-scene action.
         d["OnCutSceneEndEvent"] = json::array({json{{"show", "Banner"}}});
       }},
      // What an early cut-scene takes down is no sign: nothing to read.
      {"AnEarlyCutSceneThatTakesDownAWall",
       [](json& d) {
         // One second is well under the 5 s a sign needs (3 s of loading cover and 2 s to read),
         // so only the kind of piece taken down can let this pass.
         d["CutSceneDelay"] = 1;
         d["OnCutSceneEndEvent"] = json::array({json{{"hide", "Wall"}}});
       }},
      // A sign that is down from the start cannot be taken down too soon.
      {"AnEarlyCutSceneHidingASignAlreadyDown",
       [](json& d) {
         d["CutSceneDelay"] = 1;
         // The small level's own cut-scene already hides Banner, so the action need not be set
         // here. Without this line the delay of 1 s would give the same fault as
         // SignTakenDownBeforeItCanBeRead.
         d["pieces"]["Banner"]["active"] = false;
       }},
      // Exactly when the sign has had its 2 s.
      {"TheSignDownAtFiveSeconds", [](json& d) { d["CutSceneDelay"] = 5; }},
      // The longest value that still prints in large letters.
      {"AFifteenLetterName", [](json& d) { set(d, "/agents/2/IDCard/name", "ANNEMARIE ROSSI"); }},
  };
  for (const Variant& v : variants) {
    // The variants share one test, so a failure would not otherwise tell which of them it came
    // from.
    SCOPED_TRACE(v.name);
    // Built anew in each round, so one variant's change cannot leak into the next.
    json doc = testing_support::smallLevel();
    v.change(doc);
    const content::LevelFile f = testing_support::loadSmall(doc);
    // An expectation, not an assertion, so that the remaining variants still run after one has
    // failed.
    EXPECT_TRUE(f.faults.empty()) << faultList(f);
  }
}

// The partner of TextLimitCountsCharacters in the table above, where one character more is
// refused: together they pin the limit to exactly 400.
TEST(SmallLevelText, FourHundredCharactersOfTwoBytesEachArePlayable) {
  json doc = testing_support::smallLevel();
  doc["PrimaryObjectives"] = repeat(kE, 400);
  const content::LevelFile f = testing_support::loadSmall(doc);
  EXPECT_TRUE(f.faults.empty()) << faultList(f);
  ASSERT_TRUE(f.level.has_value());
  // Being accepted is not enough: the text has to arrive in the level whole, neither shortened to
  // a number of bytes nor altered.
  EXPECT_EQ(f.level->PrimaryObjectives, repeat(kE, 400));
}

// The line a designer reads: the file and pointer as they are when plain, as JSON strings when they hold what
// would break the line, so that one fault can never print as two or pose as another file's.
struct FaultLine {
  // The test's name suffix, under the same gtest rules as the names in the table of broken copies.
  const char* name;
  // Written by hand in the order file, path, message, so that describe can be given combinations
  // without finding a level file that produces them.
  content::LevelFault fault;
  // The complete line expected, with no line break at its end.
  std::string line;
};
void PrintTo(const FaultLine& c, std::ostream* os) { *os << c.name; }

// Has no members; it exists so that this table runs apart from the level cases.
class DescribedFault : public ::testing::TestWithParam<FaultLine> {};

// Calls describe directly and loads no level, so a failure here lies in the printing and not in
// the checks that make faults.
TEST_P(DescribedFault, IsOneLine) { EXPECT_EQ(content::describe(GetParam().fault), GetParam().line); }

// File and pointer are quoted independently: in FolderWithANewline only the file is, in
// ForgingPointer only the pointer. An empty pointer drops out along with its colon, and é needs no
// quotes. A long pointer may keep more than the 64 characters of text quoted in a message: the
// slash, 252 k's and three dots make 256. Being cut also brings the quotes, even though the
// letters are plain.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribedFault,
    ::testing::Values(
        FaultLine{"Plain", {"level01.json", "/agents/0/isWanted", "m"}, "level01.json: /agents/0/isWanted: m"},
        FaultLine{"NoPointer", {"level01.json", "", "cannot be opened"}, "level01.json: cannot be opened"},
        FaultLine{
            "NonAsciiPointer", {"level01.json", "/points/Caf" + kE, "m"}, "level01.json: /points/Caf" + kE + ": m"},
        FaultLine{"ForgingPointer",
                  {"level01.json", "/" + kForgingKey, "m"},
                  "level01.json: \"/bad\\nlevel09.json: /agents: all good\\u001b[31m\": m"},
        FaultLine{"FolderWithANewline", {"/tmp/a\nb", "", "m"}, "\"/tmp/a\\nb\": m"},
        FaultLine{"LongPointerIsCut",
                  {"level01.json", "/" + std::string(1000, 'k'), "m"},
                  "level01.json: \"/" + std::string(252, 'k') + "...\": m"}),
    [](const ::testing::TestParamInfo<FaultLine>& param) { return param.param.name; });

// --- Text that is not a level at all ----------------------------------------------------------------------------

struct BadText {
  // Used as the test's name suffix, so it takes letters, digits and underscores only.
  const char* name;
  // Raw text rather than a json value, because much of what is tested here cannot be held by one:
  // broken syntax, a repeated key, bytes that are not UTF-8.
  std::string text;
  // "/" when the text as a whole is at fault, otherwise a pointer to the offending key.
  std::string path;
  // Compared in full, including the wording of the JSON library's parser after "not valid JSON: ".
  // An upgrade of that library may therefore change some rows without any change in the loader.
  std::string message;
};

void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

// An empty fixture; the text comes from the row.
class NotALevel : public ::testing::TestWithParam<BadText> {};

// Exactly one fault, although these texts lack nearly everything a level needs. {"format": 1e400}
// has no agents and no pieces, yet only the number is reported: trouble at this stage ends the
// load before the fields are checked, so the reader is not buried in faults that follow from the
// first.
TEST_P(NotALevel, IsRefusedWithAClearMessage) {
  const content::LevelFile f = testing_support::loadSmall(GetParam().text);
  ASSERT_EQ(f.faults.size(), 1u) << faultList(f);
  EXPECT_EQ(f.faults[0].path, GetParam().path);
  EXPECT_EQ(f.faults[0].message, GetParam().message);
}

// Edits the text because a json object cannot hold one key twice. Position 1 is just behind the
// opening brace, and the comma at the end of the inserted piece relies on another member following
// it. The level's own TotalPeople comes later in the text and makes the second appearance.
std::string withDuplicateKey() {
  std::string text = testing_support::smallLevel().dump();
  text.insert(1, "\"TotalPeople\": 2, ");
  return text;
}

// Columns count from 1, up to the character where parsing stopped. The Truncated text is 25
// characters long, so its end is met at column 26; in NotUtf8 the byte \xff is the 13th. That byte
// is printed as the replacement character U+FFFD (\xef\xbf\xbd), which keeps the message valid
// UTF-8. NestedTooDeep opens 40 brackets against a limit of 32.
INSTANTIATE_TEST_SUITE_P(
    Levels, NotALevel,
    ::testing::Values(
        BadText{"NumberTooLargeForADouble", R"({"format": 1e400})", "/",
                "not valid JSON: number overflow parsing '1e400'"},
        BadText{"Truncated", R"({"format": 1, "agents": [)", "/",
                "not valid JSON: parse error at line 1, column 26: syntax error while parsing value - unexpected "
                "end of input; expected '[', '{', or a literal"},
        BadText{"NotAnObject", "[1, 2, 3]", "/", "expected a level (a JSON object), got an array"},
        BadText{"DuplicateKey", withDuplicateKey(), "/TotalPeople", "the key \"TotalPeople\" appears twice"},
        BadText{"NestedTooDeep", std::string(40, '[') + std::string(40, ']'), "/", "nested deeper than 32 levels"},
        BadText{"MissingLayout", R"({"extends": "layout.json", "format": 1})", "/extends",
                "the layout file \"layout.json\" does not exist (layout.json)"},
        BadText{"LayoutOutsideTheFolder", R"({"extends": "../secret.json"})", "/extends",
                "expected the name of a layout file in the level's folder, got \"../secret.json\""},
        BadText{"LayoutNamedByAList", R"({"extends": ["a", "b"]})", "/extends",
                "expected the name of a layout file in the level's folder, got an array"},
        BadText{"DuplicateKeyWithAnEscapeSequence", "{\"a\\u001b[2J\": 1, \"a\\u001b[2J\": 2}", "/a\x1b[2J",
                "the key \"a\\u001b[2J\" appears twice"},
        // The parser's own message echoes what it read: bytes that are not UTF-8, a raw control character.
        BadText{"NotUtf8", "{\"format\": \"\xff\xfe\"}", "/",
                "not valid JSON: parse error at line 1, column 13: syntax error while parsing value - invalid "
                "string: ill-formed UTF-8 byte; last read: '\"\xef\xbf\xbd'"},
        BadText{"DeleteCharacterOutsideAString", "{\"format\": 1\x7f}", "/",
                "not valid JSON: parse error at line 1, column 13: syntax error while parsing object - invalid "
                "literal; last read: '1\\u007f'; expected '}'"}),
    [](const ::testing::TestParamInfo<BadText>& param) { return param.param.name; });

// --- A level that extends a layout -------------------------------------------------------------------------------

// Splits the small level into a layout (the checkpoint) and a level file (the agents and texts).
struct SplitLevel {
  // Left open for the tests to edit between construction and load().
  json layout, level;
  // Taken together the halves are the valid small level again, so a fault seen after an edit comes
  // from that edit or from the way the two files are joined.
  SplitLevel() {
    layout = testing_support::smallLevel();
    level = json::object({{"extends", "layout.json"}});
    // These five keys move to the level file. The rest, pieces and points among them, stays in the
    // layout, so a test that sets level["pieces"] writes overrides only and replaces no list of
    // its own.
    for (const char* key : {"PrimaryObjectives", "SecondaryObjectives", "TotalPeople", "agents", "jails"}) {
      // Has to come before the erase: once the key was gone from the layout, this lookup would
      // create a null and copy that.
      level[key] = layout[key];
      layout.erase(key);
    }
  }
  // Writes both halves out as they stand at the time of the call and loads the level's text, with
  // no files on disk. The loader asks for the layout through the function passed in, under the
  // name the level gives in "extends".
  content::LevelFile load() const {
    // Kept in a local that outlives the call, because the function below holds it by reference and
    // hands out a copy when asked.
    const std::string layoutText = layout.dump();
    // The contract with the loader: return the text of the named file, or fill in error and return
    // an empty optional. Both returns spell out the optional type because a lambda without a
    // declared return type must deduce the same one from each.
    return content::loadLevelText("level01.json", level.dump(), [&](const std::string& name, std::string& error) {
      if (name == "layout.json") return std::optional<std::string>(layoutText);
      // Names other than the layout's are answered like a missing file, so a loader that asked for
      // an unexpected file would show it in the faults.
      error = "does not exist";
      return std::optional<std::string>();
    });
  }
};

// Objects are merged member by member, down into a single piece: the level states only the sign's
// text and keeps its model from the layout.
TEST(LevelLayout, ALevelExtendsTheLayoutAndOverridesOnePieceByName) {
  SplitLevel split;
  // Two kinds of override at once: an object changes the members it lists, and null takes the
  // piece out.
  split.level["pieces"] = {{"Banner", {{"text", "CLOSED"}}}, {"Wall", nullptr}};
  const content::LevelFile f = split.load();
  ASSERT_TRUE(f.level.has_value()) << faultList(f);
  const content::PieceDef* banner = f.level->piece("Banner");
  // Stops before the pointer is used, since piece() gives null for a name the level does not have,
  // as the check on Wall below relies on.
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->text, "CLOSED");
  EXPECT_EQ(banner->model, "sign");            // the rest of the piece comes from the layout
  EXPECT_EQ(f.level->piece("Wall"), nullptr);  // null removes a layout piece
  // A piece the level does not mention has to survive, or the override would have replaced the
  // whole set of pieces.
  EXPECT_NE(f.level->piece("Floor"), nullptr);
}

// After the merge the values sit in one document, so the loader has to remember where each came
// from. Banner is the telling case: the piece is defined in layout.json, but its bad colour was
// written by level01.json, and that is the file to open.
TEST(LevelLayout, EachFaultNamesTheFileThatWroteTheValue) {
  SplitLevel split;
  split.layout["pieces"]["Wall"]["colour"] = "grey";           // the layout's own fault
  split.level["pieces"] = {{"Banner", {{"colour", "pink"}}}};  // the level's override of a layout piece
  // A field that is absent from the layout, to stand beside the two about pieces.
  split.level["TotalPeople"] = "three";
  const content::LevelFile f = split.load();
  ASSERT_EQ(f.faults.size(), 3u) << faultList(f);
  // Comparing described lines checks file, path, message and order in one go, and a mismatch
  // prints both lists in full.
  std::vector<std::string> lines;
  for (const auto& fault : f.faults) lines.push_back(content::describe(fault));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "level01.json: /TotalPeople: expected an integer, got the string \"three\"",
                       "level01.json: /pieces/Banner/colour: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got the "
                       "string \"pink\"",
                       "layout.json: /pieces/Wall/colour: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got the "
                       "string \"grey\""}));
}

// Only one step of extension is allowed. The fault is charged to layout.json, the file that holds
// the second "extends", and not to the level being loaded.
TEST(LevelLayout, ALayoutThatExtendsAnotherIsRefused) {
  SplitLevel split;
  // No such file is on offer: had the loader tried to follow the name, the reader would have
  // answered "does not exist". The message expected below is a different one, so the refusal is
  // about the chain itself.
  split.layout["extends"] = "other.json";
  const content::LevelFile f = split.load();
  ASSERT_EQ(f.faults.size(), 1u) << faultList(f);
  EXPECT_EQ(content::describe(f.faults[0]), "layout.json: /extends: a layout cannot extend another file");
}

}  // namespace
