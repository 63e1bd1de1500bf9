// Quality levels: what each of the Application's levels (0 "Very Low" to 5 "Ultra") changes in the picture, and
// the level a device starts at. Both screen targets read this one table: the desktop window and the browser's
// WebGL canvas draw through the same renderer (platform/gles), and each picks its starting level with
// defaultQualityLevel from what its GL context says it is.
//
// The level is read by the renderer at every frame, so a change in the settings screen shows on the next frame,
// with no restart and nothing rebuilt but the 3D pass's own framebuffer. It is never stored: every start picks
// the device's default anew, and the player's choice, once made, holds for the rest of that run.
//
// Phones differ far more than desktops do, and a software renderer (Mesa's llvmpipe on a desktop without a GPU,
// SwiftShader in a browser without one) pays for every pixel, every sample and every triangle on the CPU. The
// levels trade those, from the lowest to the highest:
//  - render scale: the 3D pass is drawn at a fraction of the game area's pixels and scaled up; the interface is
//    always drawn at full resolution, so text and buttons stay sharp;
//  - multisampling of the 3D pass: none, 2x or 4x;
//  - shadows: none, or the soft blobs under the people, vehicles and furniture;
//  - round shapes: how many facets a cylinder, sphere or capsule gets for its size on screen;
//  - scenery pictures (the signs' faces): uploaded at half size at the lowest levels. Documents (ID cards,
//    passports, the laptop's screen) are never reduced: every texel of their print is needed to read them.
#pragma once

#include <string_view>

namespace platform {

struct QualityProfile {
  // Of the game area's width and height, 0 < renderScale <= 1.
  float renderScale = 1;
  // Multisampling of the 3D pass: 0 (none), 2 or 4. A driver that offers fewer gets what it offers.
  int samples = 0;
  bool blobShadows = true;
  // Multiplies a round shape's size on screen before its facets are chosen: below 1 it takes fewer sooner.
  float roundDetail = 1;
  // Pictures in the 3D scene larger than this on their longer side are uploaded halved until they fit (0: as
  // drawn). Never below the documents' own width (kDocumentTexels), so that no document loses print.
  int sceneTextureLimit = 0;

  bool operator==(const QualityProfile&) const = default;
};

// The widest document the game draws (engine/render/documents.h: ID cards and passports are 320 texels wide):
// a texture limit below this would blur their print.
inline constexpr int kDocumentTexels = 320;

// The profile of a level of platform::Application (0 to kQualityLevelCount - 1; others are clamped).
const QualityProfile& qualityProfile(int level);

// What the renderer string of a GL context says about the device (GL_RENDERER, or in a browser the unmasked
// renderer of WEBGL_debug_renderer_info when it is offered).
enum class RendererClass {
  Software,  // a CPU rasteriser: llvmpipe, softpipe, SwiftShader, Microsoft's basic renderer, ...
  SmallGpu,  // a phone's or an old laptop's GPU with little fill rate: Mali-400, Adreno 3xx, PowerVR SGX, ...
  Unknown,   // nothing to go by (a browser that masks the renderer says "WebKit WebGL")
  Capable,   // any other GPU
};
RendererClass classifyRenderer(std::string_view renderer);
const char* rendererClassName(RendererClass c);  // "software renderer", "small GPU", "unknown GPU", "GPU"

// The level a device starts at, from its renderer string, the drawable's size in pixels and, for a software
// renderer, the CPU cores it draws with (0: this machine's; a browser passes navigator.hardwareConcurrency): on
// a software renderer or a small GPU the highest level that holds 60 frames a second on the busiest level at that
// size (measured on llvmpipe: docs/performance.md; SwiftShader, much slower, lower, measured in headless
// Chromium), on a capable GPU the highest of all, and in between when the renderer cannot be told.
int defaultQualityLevel(std::string_view renderer, int drawableWidth, int drawableHeight, int cores = 0);

}  // namespace platform
