// The ad client interfaces' destructors, kept apart from the simulated implementations so that a binding to a
// real network replaces only its own file.
#include "platform/ads/admob.h"
#include "platform/ads/vidrix.h"

namespace platform {

AdmobInterstitial::~AdmobInterstitial() = default;
AdmobBannerView::~AdmobBannerView() = default;
AdmobRewardedVideo::~AdmobRewardedVideo() = default;
AdmobNetwork::~AdmobNetwork() = default;
VidrixListener::~VidrixListener() = default;
VidrixNetwork::~VidrixNetwork() = default;

}  // namespace platform
