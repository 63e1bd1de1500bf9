// A request for the platform's in-app review sheet. Only the other make of phone has one; on this platform, as in
// the game's phone build for its own make, the request does nothing. Nothing in the game calls it.
#pragma once

namespace game {

class iOSReviewRequest {
 public:
  iOSReviewRequest() = delete;
  static void Request();
};

}  // namespace game
