#include "harness/soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "app/autoplay.h"
#include "app/session.h"
#include "common/temp_dir.h"
#include "core/StoreManager.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/widgets.h"
#include "platform/ads/ad_screen.h"

namespace harness {

namespace {

bool onScreen(engine::World& w, std::string_view name) {
  for (engine::SceneObject* o : w.findAll(name, true))
    if (!o->isDestroyed()) return true;
  return false;
}

// From the last result screen back to the main menu as a player goes: the ad in the way closed once it can be,
// then Home, then the menu built behind its loading cover. False when that takes more than a game minute.
bool backToMainMenu(app::Session& session) {
  engine::World& w = session.world();
  platform::AdScreen* ads = w.findService<platform::AdScreen>();
  bool pressed = false;  // once: the screen hides itself over a second, and a second press is not a player's
  for (int frame = 0; frame < 60 * 60; ++frame, w.stepFrame()) {
    if (const auto ad = ads ? ads->fullScreen() : std::nullopt) {
      if (ad->closable) ads->close();
      continue;
    }
    if (onScreen(w, "MainMenuCanvas") && !onScreen(w, "Loading-Screen")) return true;
    for (engine::SceneObject* o : w.findAll("HomeBtn", true))
      if (auto* button = o->getComponent<engine::Button>(); !pressed && button && button->acceptsInput())
        pressed = button->click();
  }
  return false;
}

const app::PlayStyle kStyles[] = {app::PlayStyle::Next, app::PlayStyle::Home, app::PlayStyle::Pause};

}  // namespace

Report soak(const SoakOptions& o) {
  Report report;
  report.harness = "soak";
  BudgetClock clock(Budget{});
  testing_support::TempDir dir;
  app::SessionConfig config;
  config.dataDir = dir.path();
  config.logToStderr = false;
  std::vector<long> residentAtMenu;  // kB, after each campaign
  std::vector<long> heapAtMenu;      // bytes of the C++ heap in use then (malloc's count, not the pages it holds)
  std::vector<int> playsAtMenu;
  size_t logFullAt = 0;  // the first campaign after which the log's ring had wrapped (0: never)
  {
    app::Session session(config);
    session.start();
    int plays = 0;
    for (int campaign = 0; plays < o.plays; ++campaign) {
      app::AutoplayOptions bot;
      bot.levels = o.campaignLevels;
      bot.style = kStyles[campaign % 3];
      bot.mistakes = o.mistakes;
      bot.seed = o.seed * 1000 + std::uint64_t(campaign);
      app::Autoplay autoplay(session, bot);
      std::ostringstream lines;
      const bool completed = autoplay.playCampaign(lines);
      const std::string where = "campaign " + std::to_string(campaign + 1) + " (" +
                                std::string(app::playStyleName(bot.style)) + ", seed " + std::to_string(bot.seed) + ")";
      if (!completed) report.find(where + " did not complete: " + printable(lines.str(), 600));
      // The coins grew by exactly what the plays paid, and each play's balance is the one before plus its pay.
      int paid = 0;
      int balance = -1;
      for (const app::LevelPlay& p : autoplay.plays()) {
        const std::string result(app::playResultName(p.result));
        report.count(result + " plays");
        const int pay = payOf(p.level, result);
        if (balance >= 0 && p.coins != balance + pay)
          report.find(where + ": level " + std::to_string(p.level) + " " + result + " took the balance from " +
                      std::to_string(balance) + " to " + std::to_string(p.coins) + "; it pays " + std::to_string(pay));
        balance = p.coins;
        paid += pay;
        ++plays;
      }
      if (autoplay.coinsEarned() != paid)
        report.find(where + ": the balance grew by " + std::to_string(autoplay.coinsEarned()) + ", the plays paid " +
                    std::to_string(paid));
      if (!backToMainMenu(session)) {
        report.find(where + ": Home on the last result screen did not lead back to the main menu");
        break;
      }
      residentAtMenu.push_back(residentKb(getpid()));
      heapAtMenu.push_back(long(mallinfo2().uordblks));
      playsAtMenu.push_back(plays);
      if (logFullAt == 0 && session.world().log().dropped() > 0) logFullAt = playsAtMenu.size();
      report.count("campaigns");
      if (o.trace)
        *o.trace << where << ": " << autoplay.plays().size() << " plays, " << plays << " in all, coins "
                 << session.prefs().getInt(game::StoreManager::TotalCoinsKey, 0) << ", resident "
                 << residentAtMenu.back() << " kB, heap in use " << heapAtMenu.back() << " bytes at the main menu"
                 << std::endl;
    }
    report.count("plays", plays);
    session.quit();
  }

  // Memory over the run, sampled at the same point of each cycle, from the end of the warm-up on: the first tenth
  // of the campaigns, and at least until the game's in-memory records (the log's 10,000 lines, the last to fill)
  // are full, since they grow until then by design.
  const size_t samples = residentAtMenu.size();
  const size_t warmUp = std::max({size_t(2), samples / 10, logFullAt});
  if (samples > warmUp) {
    const long base = residentAtMenu[warmUp - 1];
    const long last = residentAtMenu.back();
    const long highest = *std::max_element(residentAtMenu.begin() + long(warmUp) - 1, residentAtMenu.end());
    const double growth = 100.0 * double(last - base) / double(base);
    char line[256];
    std::snprintf(line, sizeof line,
                  "resident memory at the main menu: %ld kB after %d plays (warm-up), %ld kB after %d plays, "
                  "highest %ld kB: growth %+.2f %%",
                  base, playsAtMenu[warmUp - 1], last, playsAtMenu.back(), highest, growth);
    report.notes.push_back(line);
    report.notes.push_back("warm-up: " + std::to_string(warmUp) + " of " + std::to_string(samples) + " campaigns" +
                           (logFullAt ? ", the log's ring full after campaign " + std::to_string(logFullAt)
                                      : std::string(", the log's ring never full")));
    const long heapBase = heapAtMenu[warmUp - 1], heapLast = heapAtMenu.back();
    if (heapBase == 0) {
      report.notes.push_back("heap in use: not measured (the sanitizers' allocator keeps no count malloc can give)");
    } else {
      std::snprintf(line, sizeof line,
                    "heap in use at the main menu: %ld bytes after the warm-up, %ld bytes at the end: %+ld bytes, "
                    "%+.1f bytes a play",
                    heapBase, heapLast, heapLast - heapBase,
                    double(heapLast - heapBase) / double(std::max(1, playsAtMenu.back() - playsAtMenu[warmUp - 1])));
      report.notes.push_back(line);
    }
    if (o.maxGrowthPercent > 0 && growth >= o.maxGrowthPercent)
      report.find("resident memory grew " + std::to_string(growth) + " % after the warm-up, more than " +
                  std::to_string(o.maxGrowthPercent) + " %");
  } else if (o.maxGrowthPercent > 0) {
    report.find("too few campaigns (" + std::to_string(samples) + ") to measure memory growth after the warm-up");
  }
  report.rounds = int(report.counted("campaigns"));
  report.seconds = clock.elapsed();
  return report;
}

}  // namespace harness
