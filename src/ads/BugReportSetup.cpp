/*
 * Configures user reporting with its defaults on the first frame.
 */
#include "ads/BugReportSetup.h"

#include "platform/user_report.h"

namespace game {

void BugReportSetup::onFirstFrame() {
  platform::UserReports& reports = world().service<platform::UserReports>();
  // A client that already exists is left as configured.
  if (!reports.hasClient()) reports.configure(platform::UserReports::defaults());
}

}  // namespace game
