// The advertising manager's set-up: the single instance, the brand's links, consent, the identifiers in force
// and the start of both networks.
#include "ads/AdsManager.h"

#include "core/GameConstants.h"
#include "engine/text/utf8.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/dialogs.h"

namespace game {

namespace {

// The brand table: a publisher's identifiers contain its substring; its store developer page (the query of
// "/store/apps/developer") and its privacy page. Row 4's brand has no developer page.
struct BrandRow {
  const char* substring;
  const char* developerQuery;  // nullptr: none
  const char* privacyPath;
};
constexpr BrandRow kBrands[5] = {
    {"com.tarnwick.", "id=Tarnwick%20Games&hl=en", "/view/tarnwickgamesprivacypolicy/"},
    {"com.quorvel.", "id=Quorvel+Studio", "/view/quorvel-studios-privacy-policy/home"},
    {"com.ruv.", "id=Vexlo+Games", "/view/vexlo-games-privacy-policy/home"},
    {"com.zdk.", "id=Pellimore+Games", "/view/pellimoregamesprivacypolicy/home"},
    {"com.bexom.", nullptr, "/view/dunvprivacypolicy/home"},
};

// The white space the editor lets slip into a pasted identifier: any Unicode white space, since identifiers
// copied from a web page or a chat arrive with no-break and ideographic spaces or line separators around them.
std::string trimmed(const std::string& s) { return std::string(engine::trimWhiteSpace(s)); }

// A query value as links carry it: letters, digits and "-._~" as they are, every other byte %XX, so that an
// identifier holding '&' or '#' cannot add to or cut short the store's query.
std::string queryEscaped(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

std::string AdsManager::StoreDetailsLink(const std::string& identifier) {
  return std::string(kStoreSite) + "/store/apps/details?id=" + queryEscaped(identifier);
}

platform::Application& AdsManager::application() const { return world().service<platform::Application>(); }
platform::Dialogs& AdsManager::dialogs() const { return world().service<platform::Dialogs>(); }
platform::AdmobNetwork& AdsManager::admob() const { return world().service<platform::AdmobNetwork>(); }

bool AdsManager::reachable() const { return application().networkReachable(); }

bool AdsManager::ConsentGiven() { return GameConstants::ReturnIntPrefsData(ConsentKey, 0) != 0; }

platform::AdRequest AdsManager::BuildRequest() const {
  return platform::AdRequestBuilder().setNonPersonalised(!ConsentGiven()).build();
}

void AdsManager::OpenLinkIfAny(const std::string& link) {
  if (!link.empty()) application().openLink(link);
}

void AdsManager::onCreated() {
  if (!Instance.alive()) {
    Instance = this;
  } else {
    // Destruction takes effect at the end of the frame; the first manager keeps the slot. The rest of the
    // creation step still runs for this copy.
    object().destroy();
  }
  object().keepAcrossSceneLoads();
  AdsEssentials();
  ShowConsetDialoug();
}

AdsManager::~AdsManager() {
  if (vidrix_) vidrix_->removeListener(*this);
}

void AdsManager::AdsEssentials() {
  platform::Application& app = application();
  ProductName = app.productName();
  PackageName = app.identifier();

  for (size_t row = 0; row < PrivacyLinks.size(); ++row) {
    PrivacyLinks[row] = std::string(kPrivacySite) + kBrands[row].privacyPath;
    if (kBrands[row].developerQuery)
      MoreAppsLinks[row] = std::string(kStoreSite) + "/store/apps/developer?" + kBrands[row].developerQuery;
  }
  // Containment anywhere in the identifier, in row order: the first row whose substring occurs wins.
  for (size_t row = 0; row < PrivacyLinks.size(); ++row) {
    if (PackageName.find(kBrands[row].substring) == std::string::npos) continue;
    if (row < MoreAppsLinks.size()) MoreAppsLink = MoreAppsLinks[row];
    PrivacyPolicyLink = PrivacyLinks[row];
    break;
  }

  app.setScreenSleepTimeout(platform::Application::kNeverSleep);
}

void AdsManager::ShowConsetDialoug() {
  if (ConsentGiven()) return;
  platform::Application* app = &application();
  const std::string privacy = PrivacyPolicyLink;
  // The actions reach nothing through this manager: a copy made by a reloaded start-up scene shows the dialog
  // too and is gone before the player answers it.
  dialogs().show("Terms and Conditions",
                 ProductName +
                     " is a free to play game. This product is subject to our terms of services and privacy policy. "
                     "Press ok to accept the terms and conditions and priavcy policy",
                 {{"Ok",
                   [] {
                     GameConstants::SavePrefsData(ConsentKey, 1);
                     if (Instance) Instance->ConsentAccepted();
                   }},
                  {"Terms and Conditions", [app, privacy] {
                     if (!privacy.empty()) app->openLink(privacy);
                   }}});
}

void AdsManager::ConsentAccepted() {
  if (vidrix_) vidrix_->setPersonalisedAds(true);
}

void AdsManager::onFirstFrame() {
  // A copy made by a later scene load removed itself while it was created, so it never gets here: only the
  // manager in the slot starts the networks (a second banner view would outlive its copy on screen).
  SelectIDsPlatform();
}

void AdsManager::SelectIDsPlatform() {
  AdmobBannerId = AndroidAdIds.AdmobBannerId;
  AdmobInterstitialId = AndroidAdIds.AdmobInterstitalId;
  AdmobRewardedId = AndroidAdIds.AdmobRewardedAdId;
  VidrixAdId = AndroidAdIds.VidrixAdId;
  if (EnableTestMode) {
    const platform::AdmobNetwork::TestIds& test = admob().testIds();
    AdmobBannerId = test.banner;
    AdmobInterstitialId = test.interstitial;
    AdmobRewardedId = test.rewarded;
  }
  RemoveWhiteSpaces();
  AdInit();
}

void AdsManager::RemoveWhiteSpaces() {
  AdmobBannerId = trimmed(AdmobBannerId);
  AdmobInterstitialId = trimmed(AdmobInterstitialId);
  AdmobRewardedId = trimmed(AdmobRewardedId);
  VidrixAdId = trimmed(VidrixAdId);
}

void AdsManager::AdInit() {
  // Nothing waits for the network to come up: the first requests go out at once and the client queues them.
  admob().initialize([] {});
  RequestAdmobBanner();
  RequestAdmobInterstitialAd();
  RequestAdmobRewardedAd();

  platform::VidrixNetwork& vidrix = world().service<platform::VidrixNetwork>();
  vidrix.addListener(*this);
  vidrix_ = &vidrix;
  vidrix.setPersonalisedAds(ConsentGiven());
  vidrix.initialize(VidrixAdId, EnableTestMode);
}

void AdsManager::VidrixLogs(const std::string& logName) {
  if (!reachable()) return;
  if (logName.empty()) {
    world().log().warning("Zeltrin Ads Manager : an analytics event needs a name; nothing is sent");
    return;
  }
  world().service<platform::AnalyticsSink>().customEvent(logName);
}

void AdsManager::VidrixLogs(const std::string& logName, const std::string& logDiscription, int number) {
  if (!reachable()) return;
  if (logName.empty() || logDiscription.empty()) {
    world().log().warning("Zeltrin Ads Manager : an analytics event and its parameter need names; nothing is sent");
    return;
  }
  world().service<platform::AnalyticsSink>().customEvent(logName, logDiscription, number);
}

}  // namespace game
