// Process-wide settings and run-time globals of the game (which level is played, how many are unlocked, the
// chosen character, two gameplay flags), the names of the main stored-preference keys, and the small operations
// over the stored preferences that every screen uses.
//
// The globals are plain statics read and written directly by every subsystem, as the game was written. They
// start with the same values on every launch; only the stored preferences survive a restart. The store itself
// is bound once by whoever starts the game (the runner, a test).
#pragma once

#include <functional>
#include <string>

namespace engine {
class PrefsStore;
}

namespace game {

class GameConstants {
 public:
  GameConstants() = delete;

  // --- run-time globals (initial values are those of a fresh launch)
  static inline int CurrentLevel = 0;
  static inline int TotalLevelsUnlocked = 1;
  static inline int TotalLevelsInGame = 10;
  static inline int FirstTimeEntryCoins = 100;
  static inline int CurrentSelectedCharacter = 0;
  static inline bool PostProcessingStatus = false;
  static inline bool isInGameplay = false;

  // --- stored-preference keys
  static inline const std::string LevelsUnlockedPrefs = "UnlockedLevel";
  static inline const std::string SoundPrefs = "SoundLevel";
  static inline const std::string MusicPrefs = "MusicLevel";
  static inline const std::string FirstTimeEntry = "FirstTimeEntry";

  // --- stored preferences: the two saves flush the store after writing
  static void SavePrefsData(const std::string& Prefs, int value);
  static int ReturnIntPrefsData(const std::string& Prefs, int DefaultValue);
  static void SavePrefsData(const std::string& Prefs, float value);
  static float ReturnFloatPrefsData(const std::string& Prefs, float DefaultValue);
  // Runs `writes` (stored-preference writes) as one transaction, then flushes the store: either all of them land
  // and survive a power loss, or none lands and the answer is false (the store has logged why). For writes that
  // must never be seen apart, such as a payment and what it pays for.
  static bool SaveTogether(const std::function<void()>& writes);

  // The store every reader and writer of the game uses. Bound by the runner before the first scene loads.
  static void BindStore(engine::PrefsStore* store);
  static bool HasStore();
  static engine::PrefsStore& Store();
  // Puts the globals back to their launch values (a new game session in the same process: tests, tools).
  static void ResetGlobals();
};

}  // namespace game
