// The <video> element: made from the preloaded file's bytes, removed when it ends, fails or stalls.
#include "platform/web/web_movie_player.h"

#include <emscripten.h>

namespace platform {

namespace {

// "" when the browser can decode the game's videos (H.264 baseline in MP4), else why not.
EM_JS(int, checkpoint_video_supported, (), {
  var probe = document.createElement("video");
  return probe.canPlayType && probe.canPlayType("video/mp4; codecs=\"avc1.42E01E\"") !== "" ? 1 : 0;
});

// Shows the file over the page; returns 0 when the file cannot be read from the module's file system.
EM_JS(int, checkpoint_video_start, (const char* path), {
  var bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (e) {
    return 0;
  }
  var url = URL.createObjectURL(new Blob([bytes], {type: "video/mp4"}));
  var video = document.createElement("video");
  video.id = "checkpoint-movie";
  video.muted = true;
  video.playsInline = true;
  video.setAttribute("playsinline", "");
  video.disablePictureInPicture = true;
  video.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;object-fit:contain;" +
                        "background:#000;z-index:10;pointer-events:none";
  var done = false;
  var watchdog = 0;
  function finish() {
    if (done) return;
    done = true;
    clearTimeout(watchdog);
    Module["checkpointMoviePlaying"] = false;
    if (video.parentNode) video.parentNode.removeChild(video);
    URL.revokeObjectURL(url);
  }
  // A video that has not started within three seconds, or runs far past its length, is given up.
  function arm(ms) {
    clearTimeout(watchdog);
    watchdog = setTimeout(finish, ms);
  }
  video.addEventListener("ended", finish);
  video.addEventListener("error", finish);
  video.addEventListener("playing", function () {
    // The first thing the player sees drawn, for the start-up budget.
    if (!Module["checkpointFirstVideoFrameMs"]) Module["checkpointFirstVideoFrameMs"] = performance.now();
    arm(((isFinite(video.duration) ? video.duration : 10) + 2) * 1000);
  });
  arm(3000);
  Module["checkpointMoviePlaying"] = true;
  document.body.appendChild(video);
  video.src = url;
  var started = video.play();
  if (started && started.catch) started.catch(finish);
  return 1;
});

EM_JS(int, checkpoint_video_playing, (), { return Module["checkpointMoviePlaying"] ? 1 : 0; });

}  // namespace

bool WebMoviePlayer::play(const std::filesystem::path& file, std::string* why) {
  if (!checkpoint_video_supported()) {
    if (why) *why = "this browser cannot play H.264 video";
    return false;
  }
  if (!checkpoint_video_start(file.c_str())) {
    if (why) *why = "the video is not in the page's files";
    return false;
  }
  return true;
}

bool WebMoviePlayer::playing() const { return checkpoint_video_playing() != 0; }

}  // namespace platform
