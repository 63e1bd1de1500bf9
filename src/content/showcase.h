// The renderer's showcase: a small checkpoint hall built from the engine's shapes (floor and walls, queue rails,
// a scanner gate with its red and green lights, a desk with a laptop showing an ID card, a passenger, a car, an
// aircraft's nose), a player's view at the desk with a camera and a LookDrag, and a busy variant with many more
// passengers and rails. It is not one of the game's scenes: the desktop smoke test, the renderer's benchmarks and
// the screenshot tool draw it, so that the renderer is checked on the kinds of pieces the levels are made of.
#pragma once

#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace content {

struct ShowcaseOptions {
  int passengers = 3;  // in the queue
  int queueLanes = 2;  // rails of the serpentine queue
  bool withCamera = true;
};

// Builds the hall as a root object named "Showcase" (active) and returns it. Names the tests rely on: "Camera"
// (the player's view, a child of "PlayerView"), "Laptop/Lid/Screen" (its "_EmissionMap" is the ID card), "RedBox"
// (a plain red box standing in the open, in the camera's view).
engine::SceneObject& buildShowcase(engine::World& world, const ShowcaseOptions& options = {});

}  // namespace content
