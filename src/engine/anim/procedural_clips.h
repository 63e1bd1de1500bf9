// The game's animations, built in code so that the checkpoint moves with no animation files: vehicle doors, the
// barrier, the body scanner and the passengers. Each controller drives children found by name below the
// animator's object; every track is relative to the pose the content gives those children, so the content
// places and turns them freely (a hinge at a door's front edge, an arm lying along the barrier's post top).
//
// The child names each expects are part of its contract with the content that builds the objects.
#pragma once

#include "engine/anim/animator_controller.h"

namespace engine {

// --- Vehicle door ---------------------------------------------------------------------------------------------
// Child "Hinge": the door panel's pivot, turned about its up axis. States "Closed" (default) and "Open", on the
// bool "isOpen": true swings the door open to `openDegrees` (negative for a door that opens the other way), false
// swings it shut, each over kDoorSwingSeconds; a swing reversed midway turns back from where it is.
constexpr float kDoorOpenDegrees = 70.0f;
constexpr float kDoorSwingSeconds = 0.6f;
AnimatorController makeDoorController(float openDegrees = kDoorOpenDegrees);

// --- Barrier --------------------------------------------------------------------------------------------------
// Child "Arm": the barrier arm's pivot at the post, with the arm along its +x; lifted about its z axis. States
// "Closed" (default, arm down) and "Open": up to kBarrierUpDegrees in kBarrierLiftSeconds, held up for
// kBarrierHoldSeconds, back down in kBarrierLiftSeconds, then "Closed" again by itself. Playing "Open" again lifts
// it again from wherever it is.
constexpr float kBarrierUpDegrees = 85.0f;
constexpr float kBarrierLiftSeconds = 1.0f;
constexpr float kBarrierHoldSeconds = 2.0f;
AnimatorController makeBarrierController();

// --- Body scanner ---------------------------------------------------------------------------------------------
// Children "ScanBar" (the light bar, resting at the bottom of the frame) and "Door" (the exit door, closed).
// States "Idle" (default: bar down, door shut), "Scanning" (the bar sweeps up kScanBarTravel and back down, twice,
// over kScanSeconds, then "Idle") and "Door Opening" (the door slides kScannerDoorTravel along its +x, stays open,
// slides shut, over kScannerDoorSeconds, then "Idle").
constexpr float kScanBarTravel = 1.8f;
constexpr float kScanSeconds = 2.4f;
constexpr float kScannerDoorTravel = 0.9f;
constexpr float kScannerDoorSeconds = 2.0f;
AnimatorController makeBodyScannerController();

// --- Passenger ------------------------------------------------------------------------------------------------
// Children "LeftLeg", "RightLeg" (pivots at the hips) and "LeftArm", "RightArm" (pivots at the shoulders), swung
// about their x axes. States "idle" (default: limbs at rest) and "walk" (a looping stride of kWalkCycleSeconds:
// legs swing kLegSwingDegrees each way, arms kArmSwingDegrees against the legs). Both blend in over
// kLimbFadeSeconds. The navigation agent moves passengers, so "walk" carries no root motion.
constexpr float kWalkCycleSeconds = 1.0f;
constexpr float kLegSwingDegrees = 25.0f;
constexpr float kArmSwingDegrees = 20.0f;
constexpr float kLimbFadeSeconds = 0.15f;
AnimatorController makePassengerController();

}  // namespace engine
