// The audio module in one include, for game code: clips, the game's synthesised clips, sources, the listener
// and the outputs.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/game_clips.h"
#include "engine/audio/recording_audio_output.h"
