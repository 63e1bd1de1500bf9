#include "core/VideoSplashScreen.h"

#include <array>
#include <utility>

#include "core/GameManager.h"
#include "platform/application.h"

namespace game {

std::string VideoSplashScreen::BrandVideoFor(const std::string& identifier) {
  static constexpr std::array<std::pair<const char*, const char*>, 3> kBrands{{
      {"tarnwick", "tarnwick.mp4"},
      {"quorvel", "quorvel.mp4"},
      {"fennic", "fennic.mp4"},
  }};
  for (const auto& [word, file] : kBrands)
    if (identifier.find(word) != std::string::npos) return file;
  return "";
}

void VideoSplashScreen::onCreated() { startSequence("VideoSplash", VideoSplash()); }

engine::Sequence VideoSplashScreen::VideoSplash() {
  auto& app = world().service<platform::Application>();
  const std::string video = BrandVideoFor(app.identifier());
  // Playback returns when the movie has ended. A movie that cannot be played is logged once and skipped:
  // retrying every frame would hold the player on a black screen for ever.
  if (!video.empty() && !app.playFullScreenMovie(video))
    world().log().error("Brand video \"" + video + "\" could not be played; skipping it");

  auto managerRegistered = [] { return GameManager::gameManager.alive(); };
  co_await engine::waitUntil(managerRegistered);
  GameManager::gameManager->ChangeGameState(GameManager::GameState::MainMenu);
  world().loadSceneAsync(1);
}

}  // namespace game
