/*
 * Passes the request straight on to the platform layer's review prompt.
 */
#include "ads/iOSReviewRequest.h"

#include "platform/review_prompt.h"

namespace game {

void iOSReviewRequest::Request() { platform::requestInAppReview(); }

}  // namespace game
