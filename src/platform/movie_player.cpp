// Out-of-line destructor: gives MoviePlayer's vtable one home.
#include "platform/movie_player.h"

namespace platform {

MoviePlayer::~MoviePlayer() = default;

}  // namespace platform
