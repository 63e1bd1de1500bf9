// An ad request: what a network is asked to fill. The game builds a fresh one for every load and adds no
// targeting, keywords or test devices; the one thing a request carries is whether the ad may be personalised,
// which follows the player's consent.
#pragma once

namespace platform {

struct AdRequest {
  // Set until the player has accepted the terms: the network must serve an ad chosen without a profile.
  bool nonPersonalised = false;
  bool operator==(const AdRequest&) const = default;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& setNonPersonalised(bool on) {
    request_.nonPersonalised = on;
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace platform
