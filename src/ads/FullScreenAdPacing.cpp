/*
 * Checks the win rule first, then the spacing, and returns the first reason against showing an
 * interstitial.
 */
#include "ads/FullScreenAdPacing.h"

#include <cstdio>

namespace game {

std::string FullScreenAdPacing::HoldBack(double now, bool levelWon) const {
  if (AfterFirstWin && !levelWon) return "no level won yet";
  // Infinite until a full-screen ad has been seen, so the spacing cannot hold back the first.
  const double since = now - lastSeen_;
  if (SecondsApart > 0 && since < SecondsApart) {
    char why[96];
    std::snprintf(why, sizeof why, "%.1f s since the last full-screen ad, %.0f s apart", since, SecondsApart);
    return why;
  }
  return {};
}

}  // namespace game
