#include "content/showcase.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/render/documents.h"
#include "engine/render/look_drag.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Quat;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

SceneObject& piece(SceneObject& parent, std::string name, MeshShape shape, Rgba colour, Vec3 at = {},
                   Quat rotation = {}) {
  SceneObject& o = parent.addChild(std::move(name));
  o.setLocalPosition(at);
  o.setLocalRotation(rotation);
  o.addComponent<engine::MeshRenderer>(shape, engine::Material(colour));
  return o;
}

SceneObject& group(SceneObject& parent, std::string name, Vec3 at, Quat rotation = {}) {
  SceneObject& o = parent.addChild(std::move(name));
  o.setLocalPosition(at);
  o.setLocalRotation(rotation);
  return o;
}

void passenger(SceneObject& parent, const std::string& name, Vec3 at, Rgba shirt, float yaw) {
  SceneObject& p = group(parent, name, at, Quat::euler(0, yaw, 0));
  piece(p, "Legs", MeshShape::capsule(0.32f, 0.95f, {0, 0.47f, 0}), {50, 56, 72, 255});
  piece(p, "Body", MeshShape::capsule(0.46f, 0.78f, {0, 1.16f, 0}), shirt);
  piece(p, "Head", MeshShape::sphere(0.26f, {0, 1.68f, 0}), {224, 182, 150, 255});
  piece(p, "Hair", MeshShape::sphere(0.27f, {0, 1.74f, -0.02f}), {60, 42, 30, 255});
  piece(p, "ArmL", MeshShape::capsule(0.12f, 0.66f, {-0.3f, 1.12f, 0}), shirt);
  piece(p, "ArmR", MeshShape::capsule(0.12f, 0.66f, {0.3f, 1.12f, 0}), shirt);
}

// A tick or a cross made of bars, so that a verdict reads without its colour.
void verdictSign(SceneObject& parent, bool tick, Vec3 at, Rgba colour) {
  SceneObject& s = group(parent, tick ? "Tick" : "Cross", at);
  if (tick) {
    piece(s, "Short", MeshShape::box({0.05f, 0.12f, 0.03f}), colour, {-0.05f, -0.02f, 0}, Quat::euler(0, 0, 40));
    piece(s, "Long", MeshShape::box({0.05f, 0.24f, 0.03f}), colour, {0.05f, 0.03f, 0}, Quat::euler(0, 0, -35));
  } else {
    piece(s, "A", MeshShape::box({0.05f, 0.26f, 0.03f}), colour, {}, Quat::euler(0, 0, 45));
    piece(s, "B", MeshShape::box({0.05f, 0.26f, 0.03f}), colour, {}, Quat::euler(0, 0, -45));
  }
}

}  // namespace

SceneObject& buildShowcase(engine::World& world, const ShowcaseOptions& options) {
  const auto build = [&options](SceneObject& root) {
    const Rgba wall{214, 206, 192, 255}, steel{150, 156, 166, 255}, dark{58, 62, 70, 255};
    piece(root, "Floor", MeshShape::box({24, 0.2f, 36}, {0, -0.1f, 8}), {178, 172, 162, 255});
    piece(root, "BackWall", MeshShape::box({24, 5, 0.3f}, {0, 2.5f, 26}), wall);
    piece(root, "LeftWall", MeshShape::box({0.3f, 5, 36}, {-12, 2.5f, 8}), wall);
    piece(root, "RightWall", MeshShape::box({0.3f, 5, 36}, {12, 2.5f, 8}), {200, 192, 178, 255});
    piece(root, "Stripe", MeshShape::plane(1.2f, 30, {-4, 0.005f, 9}), {226, 196, 70, 255});

    // The serpentine queue: posts and rails.
    SceneObject& queue = group(root, "Queue", {3.5f, 0, 9});
    for (int lane = 0; lane < options.queueLanes; ++lane) {
      const float x = float(lane) * 1.4f;
      for (int post = 0; post < 6; ++post) {
        const float z = float(post) * 1.6f;
        piece(queue, "Post", MeshShape::cylinder(0.08f, 1.0f, {x, 0.5f, z}), steel);
        piece(queue, "Base", MeshShape::cylinder(0.32f, 0.04f, {x, 0.02f, z}), dark);
      }
      piece(queue, "Rail", MeshShape::box({0.05f, 0.08f, 8.0f}, {x, 0.92f, 4.0f}), {40, 90, 170, 255});
    }
    const Rgba shirts[] = {{190, 60, 60, 255}, {60, 130, 90, 255}, {200, 150, 50, 255}, {90, 80, 160, 255}};
    for (int i = 0; i < options.passengers; ++i) {
      const int lane = i % std::max(1, options.queueLanes);
      passenger(queue, "Passenger" + std::to_string(i), {float(lane) * 1.4f + 0.7f, 0, 1.0f + float(i / 2) * 1.1f},
                shirts[i % 4], 180);
    }

    // The scanner gate with its red and green lights, each carrying its sign.
    SceneObject& gate = group(root, "ScannerGate", {-1.5f, 0, 10});
    piece(gate, "PillarL", MeshShape::box({0.3f, 2.3f, 0.6f}, {-0.65f, 1.15f, 0}), {220, 224, 230, 255});
    piece(gate, "PillarR", MeshShape::box({0.3f, 2.3f, 0.6f}, {0.65f, 1.15f, 0}), {220, 224, 230, 255});
    piece(gate, "Beam", MeshShape::box({1.6f, 0.3f, 0.6f}, {0, 2.45f, 0}), {200, 204, 212, 255});
    piece(gate, "RedLight", MeshShape::sphere(0.18f, {-0.35f, 2.45f, -0.32f}), {230, 40, 40, 255});
    piece(gate, "GreenLight", MeshShape::sphere(0.18f, {0.35f, 2.45f, -0.32f}), {40, 200, 80, 255});
    verdictSign(gate, false, {-0.35f, 2.0f, -0.32f}, {230, 40, 40, 255});
    verdictSign(gate, true, {0.35f, 2.0f, -0.32f}, {40, 200, 80, 255});

    // The desk with its laptop: the screen's emission map is the ID card of whoever stands there.
    SceneObject& desk = group(root, "Desk", {0, 0, 3.2f}, Quat::euler(0, 180, 0));
    piece(desk, "Top", MeshShape::box({2.2f, 0.08f, 0.9f}, {0, 0.9f, 0}), {120, 84, 56, 255});
    piece(desk, "Front", MeshShape::box({2.2f, 0.82f, 0.06f}, {0, 0.45f, 0.42f}), {104, 72, 48, 255});
    piece(desk, "SideL", MeshShape::box({0.06f, 0.86f, 0.9f}, {-1.07f, 0.45f, 0}), {104, 72, 48, 255});
    piece(desk, "SideR", MeshShape::box({0.06f, 0.86f, 0.9f}, {1.07f, 0.45f, 0}), {104, 72, 48, 255});
    SceneObject& laptop = group(desk, "Laptop", {-0.45f, 0.94f, 0.1f}, Quat::euler(0, 12, 0));
    piece(laptop, "Base", MeshShape::box({0.5f, 0.03f, 0.34f}), dark);
    SceneObject& lid = piece(laptop, "Lid", MeshShape::box({0.5f, 0.32f, 0.02f}, {0, 0.16f, 0}), dark,
                             {0, 0.01f, -0.17f}, Quat::euler(-10, 0, 0));
    // The display is a plane just in front of the lid, stood up facing the officer (a plane's texture reads
    // upright from its +y side; turned -90 about x it faces -z, and the half turn about y faces it +z, towards
    // the officer once the desk is turned round).
    SceneObject& screen =
        piece(lid, "Screen", MeshShape::plane(0.46f, 0.29f), dark, {0, 0.16f, 0.011f}, Quat::euler(-90, 180, 0));
    engine::DocumentData card;
    card.name = "Mira Okonkwo";
    card.number = "ID-204-118";
    card.nationality = "Valdoria";
    card.dateOfBirth = "1991-04-12";
    screen.getComponent<engine::MeshRenderer>()->material().setTexture(engine::Material::kEmissionMap,
                                                                       engine::drawIdCard(card));
    piece(desk, "StampGreen", MeshShape::cylinder(0.09f, 0.12f, {-0.6f, 1.0f, -0.1f}), {40, 170, 70, 255});
    piece(desk, "StampRed", MeshShape::cylinder(0.09f, 0.12f, {-0.8f, 1.0f, -0.1f}), {200, 40, 40, 255});
    passenger(root, "AtDesk", {0, 0, 4.3f}, {70, 110, 190, 255}, 180);

    // A plain red box in the open, in view of the camera: the smoke test looks for it where it projects.
    piece(root, "RedBox", MeshShape::box({0.8f, 0.8f, 0.8f}), {220, 30, 30, 255}, {-2.2f, 0.4f, 6.5f});

    // The vehicle lane: a car with its driver and a barrier.
    SceneObject& car = group(root, "Car", {-7, 0, 8});
    piece(car, "Body", MeshShape::box({1.8f, 0.7f, 4.2f}, {0, 0.6f, 0}), {40, 100, 190, 255});
    piece(car, "Cabin", MeshShape::box({1.6f, 0.6f, 2.2f}, {0, 1.25f, -0.2f}), {170, 200, 225, 255});
    for (int w = 0; w < 4; ++w)
      piece(car, "Wheel", MeshShape::cylinder(0.64f, 0.26f), {28, 28, 30, 255},
            {w % 2 ? 0.86f : -0.86f, 0.32f, w < 2 ? 1.35f : -1.35f}, Quat::euler(0, 0, 90));
    SceneObject& door = group(car, "DoorHinge", {0.9f, 0.6f, 0.6f}, Quat::euler(0, 50, 0));
    piece(door, "Door", MeshShape::box({0.06f, 0.66f, 1.1f}, {0, 0, -0.55f}), {40, 100, 190, 255});
    passenger(car, "Driver", {0.3f, 0.25f, -0.1f}, {120, 120, 120, 255}, 0);
    SceneObject& barrier = group(root, "Barrier", {-5.2f, 0, 11});
    piece(barrier, "Post", MeshShape::box({0.3f, 1.1f, 0.3f}, {0, 0.55f, 0}), {230, 200, 40, 255});
    piece(barrier, "Arm", MeshShape::box({3.4f, 0.1f, 0.1f}, {-1.7f, 1.0f, 0}), {230, 60, 50, 255});

    // An aircraft's nose through the back: a stretched ball and a fin.
    SceneObject& plane = group(root, "Aircraft", {6, 0, 22});
    piece(plane, "Fuselage", engine::MeshShape{engine::MeshKind::Sphere, {3, 3, 12}, {0, 2.5f, 0}},
          {236, 238, 242, 255});
    piece(plane, "Wing", MeshShape::box({14, 0.25f, 2.4f}, {0, 2.0f, 1}), {210, 214, 222, 255});

    if (options.withCamera) {
      // The officer's eyes behind the desk, looking down the hall over the laptop.
      SceneObject& view = group(root, "PlayerView", {0, 1.55f, 1.7f}, Quat::euler(12, 0, 0));
      view.addComponent<engine::LookDrag>();
      SceneObject& eye = group(view, "Camera", {});
      auto& camera = eye.addComponent<engine::Camera>();
      camera.fieldOfView = 60;
      camera.farClip = 120;
    }
  };
  return world.instantiate(engine::makeTemplate("Showcase", build));
}

}  // namespace content
