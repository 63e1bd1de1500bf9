// Loading and unloading the video module.
#include "platform/desktop/video_module.h"

#include <dlfcn.h>

#include "engine/core/assert.h"

#ifndef CHECKPOINT_VIDEO_MODULE_BUILT
// Finds the decoder's shared library, loads it and wraps each decoder it makes so that the module
// knows how many are alive. load() tries the places of searchPath() in order and keeps the first
// library that loads and has the entry symbol. The wrappers count themselves in live_, and the
// module may be destroyed only when that count is back at 0, since the decoders' code goes with
// the library.
#define CHECKPOINT_VIDEO_MODULE_BUILT ""
#endif

namespace platform {

// A decoder of the module that tells the module when it is gone.
class VideoModule::Decoder final : public VideoDecoder {
 public:
  // Takes ownership of `decoder`. The counter is the module's own member, held by reference, so
  // the module has to outlive this object.
  Decoder(VideoDecoder* decoder, int& live) : decoder_(decoder), live_(live) { ++live_; }
  ~Decoder() override {
    // The inner decoder's destructor is code of the library, so it runs before the count says that
    // the library may go.
    decoder_.reset();
    --live_;
  }
  int width() const override { return decoder_->width(); }
  int height() const override { return decoder_->height(); }
  double duration() const override { return decoder_->duration(); }
  bool next(VideoFrame& frame, std::string* why) override { return decoder_->next(frame, why); }

 private:
  std::unique_ptr<VideoDecoder> decoder_;
  int& live_;
};

std::vector<std::filesystem::path> VideoModule::searchPath() {
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) places.push_back(self.parent_path() / kFileName);
  const std::filesystem::path built = CHECKPOINT_VIDEO_MODULE_BUILT;
  // An empty path means the build named no place; one equal to the first is skipped so that a
  // failure is not reported twice.
  if (!built.empty() && (places.empty() || built != places.front())) places.push_back(built);
  return places;
}

std::unique_ptr<VideoModule> VideoModule::load(std::string* why) {
  std::string tried;
  for (const std::filesystem::path& place : searchPath()) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec)) {
      tried += (tried.empty() ? "" : "; ") + place.string() + " is missing";
      continue;
    }
    // RTLD_LOCAL: FFmpeg's symbols stay the module's, so nothing else can come to hold them and keep them mapped.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      tried += (tried.empty() ? "" : "; ") + std::string(error ? error : place.string() + " cannot be loaded");
      continue;
    }
    auto open = reinterpret_cast<OpenVideoFunction>(dlsym(handle, kOpenVideoSymbol));
    if (!open) {
      tried += (tried.empty() ? "" : "; ") + place.string() + " has no " + kOpenVideoSymbol;
      // A library without the entry symbol is unloaded again before the next place is tried.
      dlclose(handle);
      continue;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<VideoModule> module(new VideoModule);
    module->handle_ = handle;
    module->open_ = open;
    module->path_ = place;
    return module;
  }
  if (why) *why = "the video decoder cannot be loaded: " + (tried.empty() ? std::string("nowhere to look") : tried);
  return nullptr;
}

VideoModule::~VideoModule() {
  // Unloading under a live decoder would leave its virtual functions pointing at unmapped code.
  ENGINE_ASSERT(live_ == 0, "VideoModule: a decoder it opened outlives it; delete the decoder first");
  dlclose(handle_);
}

std::unique_ptr<VideoDecoder> VideoModule::open(const std::filesystem::path& file, std::string* why) {
  VideoDecoder* decoder = open_(file.c_str(), why);
  if (!decoder) return nullptr;
  return std::make_unique<Decoder>(decoder, live_);
}

}  // namespace platform
