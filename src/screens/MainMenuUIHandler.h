// The main menu: opens level selection, settings and the shop over itself, replaces itself by character
// selection, switches all sound off and on, and, when it is built after a level, asks for the back-to-menu
// interstitial once the loading screen that covers its appearance has closed.
#pragma once

#include "engine/core/world.h"

namespace engine {
class Button;
}

namespace game {

class MainMenuUIHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> PlayBtn;
  engine::Ref<engine::Button> RateUsBtn;    // the click only; what else it does is bound in the template
  engine::Ref<engine::Button> MoreAppsBtn;  // likewise
  engine::Ref<engine::Button> ShopBtn;
  engine::Ref<engine::Button> CharacterSelectionBtn;
  engine::Ref<engine::Button> SettingsBtn;
  engine::Ref<engine::Button> SoundOnBtn;   // shown while sound plays: silences the game
  engine::Ref<engine::Button> SoundOffBtn;  // shown while silenced: brings the sound back
  engine::TemplateRef LevelSelection;
  engine::TemplateRef Shop;
  engine::TemplateRef Settings;
  engine::TemplateRef CharacterSelection;

  void onFirstFrame() override;

 private:
  engine::Sequence ShowBackMenuAds();
  // Instantiates a screen at the origin as a new top-level object, over this menu.
  void OpenScreen(const engine::TemplateRef& screen);
  void SetSilenced(bool silenced);
};

}  // namespace game
