// A session played in the window with the pointer (a tap on the consent dialog's button, taps on the menus and the
// level's card, a drag that turns the view, the next button, the back key into the pause menu and out again) is replayed headless by the
// checkpoint binary to every state hash the window recorded: the pointer router's taps and drags, laid out with the
// interface font, land on the same things without a window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "app/replay_format.h"
#include "app/session_recorder.h"
#include "desktop/desktop_support.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "gameplay/PlayerView.h"
#include "platform/gles/dialog_overlay.h"
#include "platform/gles/frame_renderer.h"
#include "platform/gles/pointer_router.h"
#include "platform/headless/headless_dialogs.h"

namespace {

class DesktopReplay : public testing_support::DesktopFixture {
 protected:
  // Frames as the window runs them, drawn now and then (drawing must change nothing a replay sees).
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      game_->stepFrame();
      if (i % 10 == 0) game_->present();
    }
  }
  void tap(engine::Vec2 p) {
    game_->router().pointerDown(p);
    run(2);
    game_->router().pointerUp(p);
    run(1);
  }
  engine::Rect rectOf(const char* name) {
    engine::SceneObject* o = game_->world().find(name);
    EXPECT_NE(o, nullptr) << name << " is not on screen";
    return o ? engine::screenRectOf(*o, screen()) : engine::Rect{};
  }
};

TEST_F(DesktopReplay, ASessionPlayedWithThePointerReplaysHeadlessToTheSameHashes) {
  game_->start();
  // A first start: the consent dialog, answered with a tap on its Ok button where the overlay draws it.
  const auto open = game_->session().dialogs().open();
  ASSERT_EQ(open.size(), 1u);
  const auto layout = platform::layoutDialog(open.back(), screen(), game_->renderer().font());
  const auto ok = std::find(open.back().buttons.begin(), open.back().buttons.end(), "Ok");
  ASSERT_NE(ok, open.back().buttons.end());
  tap(layout.buttons[std::size_t(ok - open.back().buttons.begin())].center());
  ASSERT_TRUE(game_->session().dialogs().open().empty()) << "the tap answered the dialog";
  run(4 * 60);
  tap(rectOf("PlayBtn").center());
  run(60);
  tap(rectOf("Level1").center());
  run(6 * 60);
  tap(rectOf("IntroStartBtn").center());  // the level's card: what to do, and Start
  run(60);
  game::PlayerView* view = game_->world().findAllOfType<game::PlayerView>().empty()
                               ? nullptr
                               : game_->world().findAllOfType<game::PlayerView>().front();
  ASSERT_NE(view, nullptr) << "level 1 is being played";

  // A drag across the scene, from a point where no widget or panel takes the pointer, in small steps as a mouse
  // moves.
  const float yawBefore = view->yaw();
  engine::UiSystem& ui = game_->world().system<engine::UiSystem>();
  std::optional<engine::Vec2> free;
  for (float y = 0.9f; y > 0.2f && !free; y -= 0.05f)
    for (float x = 0.5f; x < 0.9f && !free; x += 0.05f)
      if (const engine::Vec2 p{std::round(screen().x * x), std::round(screen().y * y)}; !ui.takesPointer(p, screen()))
        free = p;
  ASSERT_TRUE(free) << "no point of the 3D view is free of the interface";
  const engine::Vec2 start = *free;
  game_->router().pointerDown(start);
  ASSERT_TRUE(game_->router().draggingView()) << "the press is on the 3D view";
  for (int i = 1; i <= 40; ++i) {
    game_->router().pointerMove({start.x - 6.0f * float(i), start.y - 0.5f * float(i)});
    if (i % 3 == 0) run(1);
  }
  game_->router().pointerUp({start.x - 240, start.y - 20});
  run(30);
  EXPECT_NE(view->yaw(), yawBefore) << "the drag turned the view";

  tap(rectOf("NextBtn").center());
  run(5 * 60);
  // The back key, as the window gives it: to the router's overlays first, then to the game.
  EXPECT_FALSE(game_->router().back());
  game_->world().input().queueKey(engine::Key::Escape, true);
  run(1);
  game_->world().input().queueKey(engine::Key::Escape, false);
  run(90);
  tap(rectOf("ResumeBtn").center());
  run(3 * 60);
  game_->session().quit();

  const std::string bytes = game_->session().recorder()->snapshot().bytes;
  std::string why;
  auto reader = app::replay::Reader::open(bytes, &why);
  ASSERT_TRUE(reader) << why;
  int downs = 0, moves = 0, screens = 0, backs = 0, keys = 0;
  for (app::replay::Record r; reader->next(r);) {
    using app::replay::Kind;
    const bool pointer = r.kind == Kind::PointerDown || r.kind == Kind::PointerMove || r.kind == Kind::PointerUp ||
                         r.kind == Kind::PointerExact || r.kind == Kind::PointerRun || r.kind == Kind::PointerOther;
    downs += pointer && r.gesture == engine::PointerGesture::Down;
    moves += pointer && r.gesture == engine::PointerGesture::Move;
    screens += r.kind == app::replay::Kind::ScreenSize;
    backs += pointer && r.gesture == engine::PointerGesture::Back;
    keys += r.kind == app::replay::Kind::Key;
  }
  EXPECT_EQ(downs, 7);
  EXPECT_EQ(moves, 40);
  EXPECT_EQ(screens, 1) << "the game area's size, once, as the router starts";
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(keys, 2);

  const auto file = dir_.path() / "window.ckr";
  std::ofstream(file, std::ios::binary) << bytes;
  const auto out = dir_.path() / "replay-stdout.txt", err = dir_.path() / "replay-stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string binary = CHECKPOINT_BINARY, headless = "--headless", replay = "--replay", path = file.string();
  char* argv[] = {binary.data(), headless.data(), replay.data(), path.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  std::stringstream printed, errors;
  printed << std::ifstream(out).rdbuf();
  errors << std::ifstream(err).rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed.str() << errors.str();
  std::smatch m;
  const std::string text = printed.str();
  ASSERT_TRUE(std::regex_search(text, m, std::regex("replay: all ([0-9]+) recorded hashes equal"))) << text;
  EXPECT_GE(std::stoi(m[1]), 3);
  EXPECT_EQ(text.find("another interface font"), std::string::npos) << text;
}

}  // namespace
