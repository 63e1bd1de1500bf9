// The game's state as a replay checks it: one hash per entry and a hash of them all. The entries, in order:
//   0 the game state (the state machine's current and previous state, the loading flag, the game's globals),
//   1 the running level's counters (objective step, decisions, wrong ones, stars, the two result flags),
//   2 the ads on screen (the full-screen ad, whether a banner is up, how many ads have been shown),
//   3 the open native dialogs (title, message, buttons),
//   then each stored preference the game reads (by key), then every scene object in tree order (roots in order, each followed by
//   its children): name, tag, its own and its hierarchy's active flag, whether it is being destroyed, its local
//   position, rotation and scale, which behaviours are enabled, and what its widgets show (a label's text, a
//   slider's, toggle's or drop-down's value, a button's interactable flag, an image's fill).
// Local transforms are enough: the world pose follows from them and the tree, and reading them costs no matrix.
//
// Taking the hash allocates nothing in steady play (hashState's second form keeps the list's storage; an open
// dialog or full-screen ad is copied out while it is up).
//
// Everything hashed is the game's own: floats by their bits, text by its bytes. Nothing depends on addresses,
// the wall clock or the build, so the same state hashes alike in the release and the sanitizer builds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay_format.h"

namespace engine {
class SceneObject;
}

namespace app {

class Session;

inline constexpr std::size_t kStateSections = 4;

struct StateHash {
  std::uint64_t total = 0;
  std::vector<std::uint64_t> entries;
  std::size_t prefCount = 0;  // entries kStateSections .. kStateSections + prefCount are the stored preferences

  std::size_t firstObject() const { return kStateSections + prefCount; }
  // The form a recording stores: the total and 16 bits of each entry.
  replay::StoredHash stored() const;

  // The open dialogs' entry as last taken, with what it was taken from: while no dialog has been shown since and
  // those are all still open, it stands (listing the dialogs copies every text of them).
  struct DialogsSeen {
    std::size_t shown = ~std::size_t(0);
    std::vector<std::uint64_t> ids;
    std::uint64_t hash = 0;
  } dialogsSeen;
};

StateHash hashState(Session& session);
// The same into `out`, reusing its storage: allocates nothing once `out` has held a state as large.
void hashState(Session& session, StateHash& out);

// "0123456789abcdef"
std::string hexHash(std::uint64_t hash);
// The same mix over bytes: the digest of a level or font file.
std::uint64_t digestOf(std::string_view bytes);

// What entry `index` of this session's state is, with what it holds now, for a desync report:
// `object "GameplayCanvas/PauseBtn" (active, position (0, -310, 0), rotation (0, 0, 0, 1))`,
// `stored preference "TotalCoinsEarned" = 350`, `the running level's counters (objective step 4, ...)`.
std::string describeStateEntry(Session& session, std::size_t index);

// The tree path of an object (indices among its siblings, from its root's index among the roots), and the live
// object at such a path (null when there is none).
std::vector<std::uint32_t> treePath(const engine::SceneObject& object);
engine::SceneObject* objectAtTreePath(Session& session, const std::vector<std::uint32_t>& path);
// "GameplayCanvas/LevelCompleteMenu/NextBtn"
std::string namePath(const engine::SceneObject& object);

}  // namespace app
