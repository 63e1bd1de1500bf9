// Turns a checked LevelDef into a level's scene tree: the checkpoint's pieces and apparatus with their trigger
// volumes, navigation floor and obstacles, animators and models; every agent with its collider, navigation agent
// or door animators, ID card and passport; the jails, the player's view and the level's own interface (the desk's
// buttons). The tree is what a scene editor would have saved, and the builder names every object after the
// field it fills (NextBtn, Approve, RedLight, BlueDoor, ...).
//
// The game's behaviours (the level definition on the root, the desk, the agents, the view ray) are put on the
// tree by a LevelBehaviours, which gets every object they refer to in a BuiltLevel. Keeping that last step apart
// lets the validator build the very tree the game will run, with no behaviour acting on it, and lets tests look
// at what each behaviour would be given.
//
// Tree of a level (children in this order):
//   <root>            NavSurface (+ LevelManager)
//     Pieces/<name>   one per piece: its model, NavFloor / NavObstacle / BoxCollider as the piece asks
//     Points/<name>   route points (+ WayPoints)
//     ScannerGate     tag "Scanner", trigger volume; arch, RedLight, GreenLight (both off)
//     BodyScanner     tag "Human Scan", trigger volume, Animator (body scanner); ScanBar, Door/{BlueDoor,
//                     GreenDoor, RedDoor} (blue shown)
//     Desk            its trigger volume(s) (+ PassengerHandler); table, Laptop/Lid/Screen, Approve, Ban (off)
//     Barrier         Animator (barrier); Post, Arm
//     Agents/<name>   tag "AI". A passenger: SphereCollider, NavAgentComponent, Animator (passenger), its
//                     figure (+ AIPatrol). A vehicle: BoxCollider on the ignore-raycast layer, its body, doors
//                     tagged "Door" (BoxCollider, Animator (door)), Driver tagged "Driver" (BoxCollider, figure)
//                     (+ CarController, DriverInfo). No Rigidbody: a ray hit on a door must report the door, not
//                     the car.
//     Jails/<name>    inactive; a cell, the occupant's figure ("Occupant") and the officer on guard ("Escort",
//                     the model of the character the player chose)
//     PlayerView      the eye, turned to the starting view (+ PlayerView, CarHandler)
//     LevelUI         Canvas; NextBtn (shown), ArrestBtn, PassBtn, TableBtn, ScanArrestBtn, Passport (hidden)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/level_format.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace engine {
class Animator;
class Button;
class Image;
class MeshRenderer;
}  // namespace engine

namespace content {

// The pictures a level shows, drawn from its data.
struct LevelPictures {
  std::vector<engine::TextureRef> idCards;    // per agent
  std::vector<engine::TextureRef> passports;  // per agent; null for passengers
  std::vector<engine::TextureRef> signFaces;  // per piece; null unless a sign
  engine::TextureRef laptopIdle;              // the laptop's picture before the first agent arrives
};

// A level ready to build as often as the game asks: its data, and its pictures while an instance shows them.
// The pictures are drawn when the level is built, not when it is prepared (the catalog prepares every level at
// once, and ten levels' documents and signs are some 43 MB), kept by the objects of the instance that show them
// (materials, the agents' behaviours) and shared with every other instance alive at the same time (a Restart builds
// the new instance before the old one is gone); the last instance takes them with it, and the next build draws
// them again, pixel for pixel the same.
struct PreparedLevel {
  std::string name;  // the level root's name
  LevelDef def;

  // The level's pictures: those an instance alive still shows, the others drawn now. Main thread only.
  LevelPictures pictures() const;
  // How many of the level's pictures are held by anything now (tests, the memory notes).
  size_t picturesAlive() const;

 private:
  struct Kept {
    std::vector<std::weak_ptr<engine::Texture>> idCards, passports, signFaces;
    std::weak_ptr<engine::Texture> laptopIdle;
  };
  mutable Kept kept_;
};
std::shared_ptr<const PreparedLevel> prepareLevel(std::string name, LevelDef def);

struct BuiltAgent {
  const AgentDef* def = nullptr;
  engine::Ref<engine::SceneObject> object;
  std::vector<engine::Ref<engine::SceneObject>> points, PlanePoints, ArrestPoints;
  engine::Ref<engine::SceneObject> ScanPoint, TablePoint, jail;
  engine::Ref<engine::Animator> animator;            // a passenger's own ("walk", "idle")
  std::vector<engine::Ref<engine::Animator>> doors;  // a vehicle's door animators ("isOpen")
  engine::Ref<engine::SceneObject> driver;           // a vehicle's driver (tag "Driver")
  engine::TextureRef IDCard;
  engine::TextureRef passport;  // the driver's
};

// Everything of a built level that the game's behaviours refer to.
struct BuiltLevel {
  const PreparedLevel* level = nullptr;
  LevelPictures pictures;  // those this instance shows
  engine::Ref<engine::SceneObject> root, desk, view, levelUi;
  engine::Ref<engine::Button> NextBtn, PassBtn, ArrestBtn, TableBtn, ScanArrestBtn;
  engine::Ref<engine::Image> Passport;
  engine::Ref<engine::MeshRenderer> laptopScreen;
  engine::Ref<engine::SceneObject> Approve, Ban;
  engine::Ref<engine::SceneObject> RedLight, GreenLight;
  engine::Ref<engine::SceneObject> BlueDoor, GreenDoor, RedDoor;
  engine::Ref<engine::Animator> barrier;
  std::vector<engine::Ref<engine::SceneObject>> wayPoints;
  std::vector<BuiltAgent> agents;  // in the level's order: the desk's Ai list
  struct Action {
    engine::Ref<engine::SceneObject> target;
    bool show = false;
  };
  std::vector<Action> cutSceneActions;
};

// Puts the game's behaviours on a built level.
class LevelBehaviours {
 public:
  virtual ~LevelBehaviours() = default;
  virtual void attach(const BuiltLevel& level) const = 0;
};

// Builds the level's tree under `root` (a template's fresh root) and hands it to `behaviours` (none: the bare
// scene); the jails' guard wears the model of character `officer` (an index checkedOfficer accepted). The
// LevelDef must have passed the validator.
BuiltLevel buildLevel(engine::SceneObject& root, const PreparedLevel& level, const LevelBehaviours* behaviours,
                      size_t officer);

// The template the game spawns for a level. Each instance reads GameConstants::CurrentSelectedCharacter as it is
// built and dresses the jails' guard as that character (an index out of range: character 0, with an error line).
engine::TemplateRef levelTemplate(std::shared_ptr<const PreparedLevel> level,
                                  std::shared_ptr<const LevelBehaviours> behaviours);
// The template that stands in for a level that failed its check: it logs each of `lines` at error level each time
// it is spawned and builds an empty root, which the gameplay screen finds no level definition on and refuses.
engine::TemplateRef refusedLevelTemplate(std::string name, std::vector<std::string> lines);

// Passenger collider and navigation settings, shared with the validator's walk checks.
constexpr float kPassengerRadius = 0.35f;
constexpr engine::Vec3 kPassengerColliderCentre{0, 0.9f, 0};
constexpr float kPassengerAcceleration = 8.0f;  // m/s², the navigation agent's default

// The yaw a vehicle keeps along its whole way: facing from its first queue point towards the desk (vehicles are
// moved, never turned).
float vehicleYaw(const LevelDef& level, const AgentDef& agent);

}  // namespace content
