#include "content/gameplay_screen.h"

#include "content/content.h"
#include "content/levels.h"
#include "content/menu_kit.h"
#include "core/SoundManager.h"
#include "engine/audio/audio.h"
#include "engine/render/bitmap_font.h"
#include "gameplay/DocumentViewer.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/PlayGuide.h"
#include "platform/ads/ad_screen.h"

namespace content {

namespace {
using engine::SceneObject;
// The heads-up display sits over the level's own interface (the desk's buttons, sort order 0), so that its
// overlays (the introduction, the documents) cover the desk, and under the level screens opened over it.
constexpr int kHudLayer = 1;
}  // namespace

engine::TextureRef idleLaptopPicture() {
  constexpr int kW = 320, kH = 200;
  auto picture = engine::makeTexture(kW, kH, "laptop:idle", engine::Rgba{18, 32, 64, 255});
  picture->fillRect(0, 0, kW, 36, engine::Rgba{40, 70, 140, 255});
  const engine::Rgba white = engine::kWhite;
  auto centred = [&](int y, const char* text, int scale, engine::Rgba colour) {
    engine::drawText(*picture, (kW - engine::textWidth(text, scale)) / 2, y, text, colour, scale);
  };
  centred(11, "BORDER CONTROL", 2, white);
  centred(80, "READY", 4, engine::Rgba{120, 220, 140, 255});
  centred(150, "CALL THE NEXT TRAVELLER", 1, engine::Rgba{180, 190, 210, 255});
  picture->frameRect(0, 0, kW, kH, 3, engine::Rgba{90, 100, 120, 255});
  return picture;
}

namespace {

// The banner's top edge, as a share of the screen's height (what aboveBanner pins hang from).
constexpr float kBannerTop = float(platform::AdSize::standardBanner().height) / platform::kDpPerScreenHeight;
constexpr engine::UiColor kApproveGreen = engine::UiColor::rgb(0x6fdc8c);

engine::Image& decoration(engine::Image& image) {
  image.raycastTarget = false;
  return image;
}

engine::AudioSource& addEffect(SceneObject& parent, const char* name, const engine::AudioClipRef& clip) {
  auto& source = parent.addChild(name).addComponent<engine::AudioSource>();
  source.setClip(clip);
  return source;
}

// A stamp's word ("APPROVED", "REFUSED") in a dark badge, which the document viewer fills in.
SceneObject& addStampBadge(SceneObject& parent, const Pin& pin, float fontSize, engine::Ref<engine::Label>& text) {
  auto& badge = decoration(addPanel(parent, "Stamp", pin, palette::kBar));
  text = addLabel(badge.object(), "StampText", "APPROVED", 0, 0, 1, 1, fontSize);
  text->color = kApproveGreen;
  badge.object().setActive(false);
  return badge.object();
}

// The tray at the left above the banner's line, under the thumb: the document on the desk (and the driver's
// passport over it once seen) as one button that opens the viewer. A control as tall as this keeps its own height
// clear of the banner, so the tray is low and wide; that keeps it, on a 4:3 tablet, under the left arrow by the
// reticle and clear of the desk's buttons beside it. Under the gameplay button group, so that a jail view hides it
// with the rest.
void addDocumentTray(SceneObject& group, game::DocumentViewer& viewer) {
  const engine::Vec2 size{330, 175};
  viewer.TrayBtn = addButton(group, "DocumentTray", "", aboveBanner(bottomLeft(size), size.y - kBannerGap), 32);
  SceneObject& tray = viewer.TrayBtn->object();
  tray.getComponent<engine::Image>()->color = palette::kBar;
  auto picture = [&](const char* name, const char* texture, const Pin& pin) -> engine::Image& {
    auto& image = decoration(addPanel(tray, name, pin, engine::UiColor::white()));
    image.texture = texture;
    image.preserveAspect = true;
    return image;
  };
  // The two documents overlap like cards on the desk, above the caption.
  viewer.TrayIdCard = picture("TrayIdCard", game::DocumentViewer::kIdCardPicture, {{0.5f, 1}, {-55, -58}, {170, 100}});
  viewer.TrayPassport =
      picture("TrayPassport", game::DocumentViewer::kPassportPicture, {{0.5f, 1}, {15, -78}, {170, 100}});
  viewer.TrayPassport->object().setActive(false);
  viewer.TrayStamp = addStampBadge(tray, {{1, 1}, {-82, -32}, {150, 40}}, 22, viewer.TrayStampText);
  auto& caption = addLabel(tray, "TrayCaption", "Tap to read", {{0.5f, 0}, {0, 24}, {310, 40}}, 30);
  caption.color = palette::kCoin;
}

// The documents over the scene, on a card as large as every screen shape allows above the banner (a 20:9 phone,
// the shortest shape, leaves room for 680 units): the ID card alone in the middle, or beside the driver's passport.
// The picture takes all of its slot between the caption and the close button's band; it keeps its shape inside
// that box, some twice its pixels in reference units, so a field's value stands some 28 units tall.
void addDocumentViewer(SceneObject& root, game::DocumentViewer& viewer, game::GameplayHandler& handler) {
  SceneObject& overlay = root.addChild("DocumentViewer");
  place(overlay, 0, 0, 1, 1);
  constexpr float kCaptionBand = 80, kCloseBand = kEdge + 120 + 10;
  SceneObject& panel = addDialogFrame(overlay, {1580, 680}).object();
  auto document = [&](const char* name, const char* caption, const char* texture, float x0, float x1) {
    SceneObject& slot = panel.addChild(std::string(name) + "Slot");
    place(slot, x0, 0, x1, 1);
    SceneObject& pictureObject = slot.addChild(name);
    auto& box = place(pictureObject, 0.03f, 0, 0.97f, 1);
    box.offsetMin.y = kCloseBand;
    box.offsetMax.y = -kCaptionBand;
    auto& image = decoration(pictureObject.addComponent<engine::Image>());
    image.texture = texture;
    image.preserveAspect = true;
    auto& label = addLabel(slot, std::string(name) + "Caption", caption, {{0.5f, 1}, {0, -42}, {700, 56}}, 40);
    label.color = palette::kMutedText;
    return std::pair<engine::Image*, SceneObject*>{&image, &slot};
  };
  auto [id, idSlot] = document("ViewerIdCard", "ID CARD", game::DocumentViewer::kIdCardPicture, 0, 1);
  viewer.ViewerIdCard = *id;
  viewer.ViewerIdCaption = idSlot->child(1).getComponent<engine::Label>();
  auto [passport, passportSlot] =
      document("Passport", "DRIVER'S PASSPORT", game::DocumentViewer::kPassportPicture, 0.5f, 1);
  viewer.ViewerPassportSlot = *passportSlot;
  viewer.ViewerPassport = *passport;
  handler.Passport = *passport;
  passport->object().setActive(false);
  viewer.PassportHint = addLabel(*passportSlot, "PassportHint",
                                 "Look at the driver and tap Inspect: the passport comes up here.", 0.1f, 0.3f, 0.9f,
                                 0.7f, 40);
  viewer.PassportHint->color = palette::kMutedText;
  viewer.ViewerStamp = addStampBadge(panel, {{1, 0}, {-(kEdge + 150), kEdge + 55}, {300, 90}}, 48,
                                     viewer.ViewerStampText);
  viewer.CloseBtn = addMenuButton(panel, "CloseBtn", "Back to desk", {{0.5f, 0}, {0, kEdge + 60}, {460, 120}},
                                  palette::kPrimary, 48);
  viewer.Viewer = overlay;
  overlay.setActive(false);
}

// The level's introduction, low over the desk (an opening sign higher up stays in view), over a light shade that
// keeps the desk's buttons from being pressed before Start.
void addLevelIntro(SceneObject& root, game::PlayGuide& guide) {
  SceneObject& intro = root.addChild("LevelIntro");
  place(intro, 0, 0, 1, 1);
  addBackdrop(intro, engine::UiColor::rgb(0x000000, 0.35f)).object().setName("Shade");
  const engine::Vec2 size{1240, 560};
  auto& card = addPanel(intro, "DialougRef", {{0.5f, kBannerTop}, {0, kBannerGap + size.y / 2}, size});
  auto& view = card.object().addComponent<engine::AnimatedView>();
  view.style = engine::AnimatedView::Style::Scale;
  view.showOnEnable = true;
  guide.IntroView = view;
  SceneObject& c = card.object();
  constexpr float kBand = 120;
  decoration(addPanel(c, "HeadingBand", {{0.5f, 1}, {0, -kBand / 2}, {size.x, kBand}}, palette::kBar));
  guide.IntroTitle = addLabel(c, "IntroTitle", "Level 1", {{0.5f, 1}, {0, -kBand / 2}, {size.x - 80, 96}}, 64);
  guide.IntroTitle->color = palette::kCoin;
  guide.IntroGoal = addLabel(c, "IntroGoal", "", {{0.5f, 1}, {0, -(kBand + 85)}, {size.x - 100, 130}}, 44);
  guide.IntroRules = addLabel(c, "IntroRules", "", {{0.5f, 1}, {0, -(kBand + 200)}, {size.x - 100, 90}}, 32);
  guide.IntroRules->color = palette::kMutedText;
  guide.IntroStartBtn =
      addMenuButton(c, "IntroStartBtn", "Start", {{0.5f, 0}, {0, kEdge + 60}, {380, 120}}, palette::kPrimary, 52);
  guide.Intro = intro;
  intro.setActive(false);
  const engine::Ref<game::PlayGuide> self(guide);
  guide.IntroStartBtn->addListener([self] {
    game::SoundManager::ButtonClick();
    if (self) self->StartLevel();
  });
}

// Where to look and what happened: the arrows at the screen's edges, the drag hint, the decision's answer and the
// tally of decisions.
void addGuidance(SceneObject& root, game::PlayGuide& guide) {
  const engine::Vec2 tallySize{360, 96};
  auto& tally = decoration(
      // Under the pause button, below the objective's line: on a 4:3 tablet the objective reaches over it.
      addPanel(root, "Tally", {{0, 1}, {kEdge + tallySize.x / 2, -(kEdge + 200 + 20 + tallySize.y / 2)}, tallySize},
               palette::kBar));
  guide.Tally = tally.object();
  addLabel(tally.object(), "TallyCaption", "Decisions", 0.04f, 0, 0.56f, 1, 32).color = palette::kMutedText;
  guide.TallyText = addLabel(tally.object(), "TallyText", "0 / 0", 0.58f, 0, 0.96f, 1, 40);

  // Either side of the reticle, far enough out to clear the drag hint and a decision's answer: "turn this way".
  auto arrow = [&](const char* name, float dx, const char* glyph) {
    auto& panel = decoration(addPanel(root, name, centred({dx, 0}, {130, 190}), palette::kBar));
    addLabel(panel.object(), "Glyph", glyph, 0, 0.3f, 1, 1, 96).color = palette::kCoin;
    addLabel(panel.object(), "Caption", "Look", 0, 0.04f, 1, 0.3f, 30);
    panel.object().setActive(false);
    return engine::Ref<SceneObject>(panel.object());
  };
  guide.ArrowLeft = arrow("ArrowLeft", -520, "\u25C0");
  guide.ArrowRight = arrow("ArrowRight", 520, "\u25B6");

  // Below the reticle, which the player aims with, and above the desk's buttons (none is up while a car is
  // inspected).
  auto& hint = decoration(addPanel(root, "DragHint", centred({0, -115}, {760, 140}), palette::kBar));
  addLabel(hint.object(), "HintText", "Drag the view to look at the driver", 0, 0.05f, 1, 0.5f, 38);
  decoration(addPanel(hint.object(), "Track", {{0.5f, 1}, {0, -40}, {300, 6}}, palette::kMutedText));
  auto& hand = decoration(addPanel(hint.object(), "Hand", {{0.5f, 1}, {0, -40}, {44, 44}}, palette::kCoin));
  guide.DragHint = hint.object();
  guide.DragHintHand = hand.object();
  hint.object().setActive(false);

  auto& answer = decoration(addPanel(root, "Answer", centred({0, 150}, {600, 150}), palette::kPrimary));
  guide.Answer = answer.object();
  guide.AnswerBadge = answer;
  guide.AnswerText = addLabel(answer.object(), "AnswerText", "PASSED", 0, 0, 1, 1, 80);
  answer.object().setActive(false);

  const engine::GameClips& clips = gameClips();
  guide.StampSound = addEffect(root, "StampSound", clips.stamp);
  guide.PassSound = addEffect(root, "PassSound", clips.pass);
  guide.ArrestSound = addEffect(root, "ArrestSound", clips.arrest);
}

}  // namespace

engine::TemplateRef gameplayScreen() {
  engine::TextureRef laptop = idleLaptopPicture();
  engine::TemplateRef pause = pauseMenu(), complete = levelCompleteMenu(), failed = levelFailMenu();
  return engine::makeTemplate("GameplayCanvas", [=](SceneObject& root) {
    makeCanvas(root, kHudLayer);
    auto& handler = root.addComponent<game::GameplayHandler>();
    auto& guide = root.addComponent<game::PlayGuide>();
    auto& documents = root.addComponent<game::DocumentViewer>();
    handler.Guide = guide;
    handler.Documents = documents;
    // The band from 27.5% to 53% of the screen's height belongs to the level's own interface (the desk's buttons),
    // and the bottom 14% to the ad banner, with a button's height clear above it. Every piece is pinned at a fixed
    // size to the edge or the middle it belongs to, as the menus are, so that the display is laid out alike from
    // 4:3 to 20:9: pause top-left (an icon: no caption breaks on a narrow screen) with the tally under it, the
    // objective top-centre, the document tray bottom-left above the banner's line, the inspection's two buttons on
    // the right above the middle, and the guidance around the reticle in the middle.
    handler.PauseBtn = addIconButton(root, "PauseBtn", "pause", "Pause", topLeft({130, 130}));

    SceneObject& box = root.addChild("objectiveBox");
    place(box, topCentre({1040, 200}));  // room for four lines: an objective tells what to look at and what to press
    auto& boxImage = box.addComponent<engine::Image>();
    boxImage.color = engine::UiColor::rgb(0x102040, 0.8f);
    boxImage.raycastTarget = false;  // a text to read, not to tap: taps go through to the level
    handler.objectiveBox = box;
    handler.objectiveText = addLabel(box, "objectiveText", "", 0.03f, 0.06f, 0.97f, 0.94f, 34);

    // The gameplay button group is one parent of the buttons that come and go during an inspection. Hiding the
    // group (during a jail view) hides them without touching their own flags, so each comes back as the desk and
    // the view ray last left it; the pause button stays out of the group so that the player can always pause.
    SceneObject& group = root.addChild("GbBtn");
    handler.GbBtn = {group};
    // The action column at the right edge (menu_kit.h), above the desk's Pass and Arrest, under the objective
    // box, at a fixed size the captions fit.
    constexpr float kWidth = 380;
    handler.DocScanBtn = addMenuButton(group, "DocScanBtn", "Scan Document", actionSlot(2, kWidth), palette::kReward,
                                       38, "document_scanner");  // the step to take now
    handler.CarControllerBtn =
        addMenuButton(group, "CarControllerBtn", "Inspect", actionSlot(3, kWidth),
                      palette::kSecondary, 38, "visibility");
    handler.DocScanBtn->object().setActive(false);
    handler.CarControllerBtn->object().setActive(false);
    addDocumentTray(group, documents);

    // The view ray runs through the centre of the screen: a small cross there shows the player what they are
    // pointing at when they turn to a car's door or its driver. It takes no taps.
    for (const engine::Vec2 bar : {engine::Vec2{34, 6}, engine::Vec2{6, 34}}) {
      SceneObject& line = root.addChild("Reticle");
      place(line, Pin{{0.5f, 0.5f}, {0, 0}, bar});
      auto& image = line.addComponent<engine::Image>();
      image.color = engine::UiColor::rgb(0xffffff, 0.85f);
      image.raycastTarget = false;
    }
    addGuidance(root, guide);
    // Over everything else of play: the introduction, then the documents.
    addLevelIntro(root, guide);
    addDocumentViewer(root, documents, handler);

    handler.laptopTexture = laptop;
    handler.PauseMenu = pause;
    handler.LevelCompleteMenu = complete;
    handler.LevelFailMenu = failed;
    handler.Levels = levelTemplates();
  });
}

}  // namespace content
