// Starting the video helper and reading its frames.
#include "platform/desktop/video_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/desktop/video/video_stream.h"

// Runs the decoder as a child process and turns the records it writes into a pipe back into
// VideoFrames. open() finds the helper, spawns it with its standard output on the pipe and reads
// the header record; each next() then blocks until one whole record has arrived. finished_ marks
// that no more records will be read, whether after a clean end, an error or a broken record. The
// destructor closes the pipe and reaps the child, so a failed open() cleans up the same way as a
// finished video.
extern char** environ;

#ifndef CHECKPOINT_VIDEO_HELPER_BUILT
#define CHECKPOINT_VIDEO_HELPER_BUILT ""
#endif

namespace platform {

namespace vs = video_stream;

std::vector<std::filesystem::path> VideoProcess::searchPath() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) places.push_back(self.parent_path() / kHelperName);
  const std::filesystem::path built = CHECKPOINT_VIDEO_HELPER_BUILT;
  if (!built.empty() && (places.empty() || built != places.front())) places.push_back(built);
  return places;
}

std::unique_ptr<VideoProcess> VideoProcess::open(const std::filesystem::path& file, std::string* why,
                                                 const std::filesystem::path& helper) {
  auto fail = [why](std::string reason) -> std::unique_ptr<VideoProcess> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  std::filesystem::path program = helper;
  if (program.empty()) {
    std::string looked;
    for (const std::filesystem::path& place : searchPath()) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(place, ec)) {
        program = place;
        break;
      }
      looked += (looked.empty() ? "" : ", ") + place.string();
    }
    if (program.empty()) return fail("the video decoder " + std::string(kHelperName) + " is missing (" + looked + ")");
  }
  // Close-on-exec keeps both ends out of other programs the game starts. The helper still gets its
  // output, because the copy made by dup2 does not carry the flag.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(std::string("no pipe for the video decoder: ") + std::strerror(errno));
  // Its output into the pipe; no input (the game's own may be a driver's requests); its errors where the game's go.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string programText = program.string(), fileText = file.string();
  char* argv[] = {programText.data(), fileText.data(), nullptr};
  // Made before the spawn so that the failures after it close the pipe and reap the child through
  // the destructor.
  std::unique_ptr<VideoProcess> p(new VideoProcess);
  const int spawned = posix_spawn(&p->pid_, programText.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // The game's copy of the write end is closed by now, so the helper's exit shows as end of file
  // here instead of a read that waits forever.
  p->pipe_ = ends[0];
  if (spawned != 0) {
    // posix_spawn leaves the pid unspecified on failure, and the destructor must not signal or
    // wait for it.
    p->pid_ = -1;
    return fail("the video decoder " + programText + " cannot be started: " + std::strerror(spawned));
  }
  char kind = 0;
  if (!p->read(&kind, 1)) return fail(p->ended());
  if (kind == vs::kError) return fail(p->readError());
  std::int32_t w = 0, h = 0;
  // The reads run left to right in the order the helper wrote the fields, and the size is checked
  // only once all of them have arrived.
  if (kind != vs::kHeader || !p->read(&w, sizeof w) || !p->read(&h, sizeof h) ||
      !p->read(&p->duration_, sizeof p->duration_) || w <= 0 || h <= 0 || w > vs::kMaxSide || h > vs::kMaxSide)
    return fail("the video decoder said something else than a video's size");
  p->width_ = w;
  p->height_ = h;
  return p;
}

VideoProcess::~VideoProcess() {
  if (pipe_ >= 0) ::close(pipe_);  // a helper still writing gets SIGPIPE
  if (pid_ > 0) {
    // A helper that has sent its last record is left to exit by itself; one cut short is told to
    // stop. Both are waited for, so no zombie stays behind.
    if (!finished_) ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

// A pipe returns whatever is there, often less than asked: a 640 x 360 frame is 921600 bytes and
// arrives in pieces. False means end of file or an error before `size` bytes came.
bool VideoProcess::read(void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(pipe_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

std::string VideoProcess::readError() {
  finished_ = true;
  std::uint32_t length = 0;
  // The limit keeps a garbled length from causing a huge allocation.
  if (!read(&length, sizeof length) || length > 4096) return "the video decoder failed without saying why";
  std::string text(length, '\0');
  if (!read(text.data(), length)) return "the video decoder failed without saying why";
  return text;
}

// Called when the pipe ends in the middle of a record or before one: reaps the helper to learn how
// it ended and puts that into words.
std::string VideoProcess::ended() {
  finished_ = true;
  int status = 0;
  pid_t waited = 0;
  while ((waited = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  // Once reaped, the pid may be given to another process, so the destructor must no longer use it.
  if (waited == pid_) pid_ = -1;
  if (waited > 0 && WIFSIGNALED(status))
    return "the video decoder was ended by signal " + std::to_string(WTERMSIG(status));
  return "the video decoder stopped without a word (exit code " +
         std::to_string(waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
}

bool VideoProcess::next(VideoFrame& frame, std::string* why) {
  if (why) why->clear();
  // After the end or an error, further calls return false with an empty `why`, so a failure is
  // reported only once.
  if (finished_) return false;
  char kind = 0;
  if (!read(&kind, 1)) {
    if (why) *why = ended();
    return false;
  }
  if (kind == vs::kDone) {
    finished_ = true;
    return false;
  }
  if (kind == vs::kError) {
    const std::string text = readError();
    if (why) *why = text;
    return false;
  }
  std::int32_t w = 0, h = 0;
  if (kind != vs::kFrame || !read(&w, sizeof w) || !read(&h, sizeof h) || !read(&frame.time, sizeof frame.time) ||
      w <= 0 || h <= 0 || w > vs::kMaxSide || h > vs::kMaxSide) {
    // The position in the stream is lost after an unexpected record, and nothing in it allows
    // finding the next one.
    finished_ = true;
    if (why) *why = "the video decoder said something else than a frame";
    return false;
  }
  frame.width = w;
  frame.height = h;
  // The size limits checked above cap this at 4096 * 4096 * 4 = 67108864 bytes.
  frame.pixels.resize(size_t(w) * size_t(h) * 4);
  if (!read(frame.pixels.data(), frame.pixels.size())) {
    if (why) *why = ended();
    return false;
  }
  return true;
}

}  // namespace platform
