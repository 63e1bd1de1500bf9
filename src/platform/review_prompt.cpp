// No in-app review sheet on this platform (see review_prompt.h).
#include "platform/review_prompt.h"

namespace platform {

void requestInAppReview() {}

}  // namespace platform
