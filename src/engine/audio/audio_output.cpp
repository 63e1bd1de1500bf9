// Out-of-line destructor: gives AudioOutput's vtable a single home in the engine library.
#include "engine/audio/audio_output.h"

namespace engine {

AudioOutput::~AudioOutput() = default;

}  // namespace engine
