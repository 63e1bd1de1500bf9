// The platform's in-app review prompt: the store's own sheet that lets a player rate the game without leaving
// it. Phones of one make have it; this platform has none, so the request does nothing here, as it does in the
// game's phone build for the other make. A port to a platform that has the sheet replaces review_prompt.cpp.
#pragma once

namespace platform {

void requestInAppReview();

}  // namespace platform
