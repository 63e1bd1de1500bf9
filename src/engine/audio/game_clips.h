// The game's clips, synthesised (the game ships no sound files): the button click, the level complete
// and level failed stings, the menu and gameplay music, and the short answers play gives to what the player does
// (a stamp coming down, a pass, an arrest, a level unlocked, a tap on a locked level).
//
// The music clips are single loopable phrases of a few seconds at a low sample rate, which keeps them well under
// a megabyte each; the sources that play them loop. Synthesis takes some ten milliseconds of a launch and gives
// the same samples on every run, so the clips are deferred: the headless game, which plays to no device, never
// makes them, and the desktop makes them at start-up while the brand video plays.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"

namespace engine {

struct GameClips {
  static constexpr int kSampleRate = 22050;

  AudioClipRef click;          // "click": a short tick, under a tenth of a second
  AudioClipRef levelComplete;  // "level_complete": a rising major arpeggio
  AudioClipRef levelFailed;    // "level_failed": a falling figure that sags at the end
  AudioClipRef menuMusic;      // "menu_music": a calm phrase in A minor over a walking bass, 10 s
  AudioClipRef gameplayMusic;  // "gameplay_music": a brisk phrase in E minor with bass, kick and hi-hat, 8 s
  AudioClipRef stamp;          // "stamp": a low thump with a paper slap, a stamp hitting the document
  AudioClipRef pass;           // "pass": two bright notes a fourth apart, going up: on your way
  AudioClipRef arrest;         // "arrest": a heavy clank and a falling buzz, a cell door shutting
  AudioClipRef unlock;         // "unlock": a quick rising sparkle of four notes
  AudioClipRef locked;         // "locked": a dull double knock, nothing opens

  // The clips with their samples made on first use (see audio_clip.h): lengths are exact at once.
  static GameClips deferred();
  // Makes every clip's samples now, the music on worker threads; a platform with a sound device calls it at
  // start-up so that no first play waits for synthesis.
  void prepare() const;
  // deferred() then prepare().
  static GameClips synthesise();
  std::array<AudioClipRef, 10> all() const {
    return {click, levelComplete, levelFailed, menuMusic, gameplayMusic, stamp, pass, arrest, unlock, locked};
  }
};

}  // namespace engine
