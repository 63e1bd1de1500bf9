// The advertising manager's service dialogs and links: exit, rate, no connection, more apps, privacy.
#include "ads/AdsManager.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace game {

void AdsManager::ShowExitMenu() {
  // Asked every frame while the back key is held: the flag keeps it to one dialog.
  if (DisplayExitDialoug) return;
  DisplayExitDialoug = true;
  ShowOtherAreasAd();
  platform::Application* app = &application();
  const engine::Ref<AdsManager> self = this;
  auto closed = [self] {
    if (self) self->DisplayExitDialoug = false;
  };
  // Closed without a button (the back key, a tap outside) counts as "No": otherwise the flag would stay set
  // and the dialog never open again.
  dialogs().show("Exit Game", "Do you really want to exit this game?",
                 {{"Yes", [app] { app->quit(); }}, {"No", closed}}, closed);
}

void AdsManager::ShowRateDialoug() {
  platform::Application* app = &application();
  const engine::Ref<AdsManager> self = this;
  dialogs().show("Rate Us", "Did you like our game? Then rate our game.",
                 // The identifier is read at the click, as the store page must name the application that is running.
                 {{"Sure", [app] { app->openLink(StoreDetailsLink(app->identifier())); }}, {"Not interested", {}}},
                 [self] {
                   if (self) self->world().log().info("dismiss listener");
                 });
}

void AdsManager::OpenMoreApps() { OpenLinkIfAny(MoreAppsLink); }

std::string AdsManager::PrivacyPolicy() { return PrivacyPolicyLink; }

void AdsManager::NoInternetConnection() {
  dialogs().show("Request Timed Out", "No internet connection detected. Please connect to an internet and try again.",
                 {{"Ok", {}}});
}

}  // namespace game
