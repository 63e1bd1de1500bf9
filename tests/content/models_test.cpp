// The checkpoint's people and props as a player reads them: everyone has a face on the side they face, a driver
// sits in the car under its roof with the wheel before them, the officers differ in outline and not only in colour,
// every fixed-size model stays inside the footprint levels block and collide with, and the jail scene keeps to the
// boxes the validator keeps clear of walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/jail_scene.h"
#include "content/level_models.h"
#include "content/officers.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

struct Box {
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  void add(Vec3 p) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  bool within(Vec3 size, Vec3 centre, float slack = 0.005f) const {
    for (int i = 0; i < 3; ++i)
      if (lo[i] < centre[i] - size[i] * 0.5f - slack || hi[i] > centre[i] + size[i] * 0.5f + slack) return false;
    return true;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.lo.x << ", " << b.lo.y << ", " << b.lo.z << "] to [" << b.hi.x << ", " << b.hi.y << ", "
            << b.hi.z << "]";
}

// Where everything drawn below `obj` reaches, in world space (each shape's box corners; round shapes by their
// bounding box).
Box drawnBounds(const SceneObject& obj) {
  Box box;
  for (const engine::MeshRenderer* r : obj.getComponentsInChildren<engine::MeshRenderer>(true)) {
    const engine::MeshShape& s = r->shape();
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
      box.add(r->object().transformPoint(s.centre + Vec3{corner.x * s.size.x, corner.y * s.size.y, corner.z * s.size.z}));
    }
  }
  return box;
}

Vec3 at(const SceneObject& root, const char* path) {
  const SceneObject* o = root.find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? o->position() : Vec3{};
}

// The parts of a model without their colours: two models with equal lists differ in colour alone.
std::vector<std::string> outlineOf(const SceneObject& model) {
  std::vector<std::string> parts;
  for (const engine::MeshRenderer* r : model.getComponentsInChildren<engine::MeshRenderer>(true)) {
    const engine::MeshShape& s = r->shape();
    const Vec3 p = r->object().position();
    std::ostringstream line;
    line << engine::meshKindName(s.kind) << " " << s.size.x << "," << s.size.y << "," << s.size.z << " at " << p.x
         << "," << p.y << "," << p.z;
    parts.push_back(line.str());
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

class Models : public ::testing::Test {
 protected:
  SceneObject& fresh(const std::string& name) { return world_.createObject(name); }
  engine::World world_;
};

TEST_F(Models, EveryFixedSizeModelStaysInsideItsFootprint) {
  for (const content::ModelInfo& model : content::models()) {
    if (model.primitive || model.takesSize) continue;
    SceneObject& obj = fresh(std::string(model.name));
    content::buildPieceModel(obj, model, {{}, model.colour, nullptr});
    if (obj.getComponentsInChildren<engine::MeshRenderer>(true).empty()) continue;  // apparatus: built elsewhere
    const Box drawn = drawnBounds(obj);
    EXPECT_TRUE(drawn.within(model.footprint, model.footprintCentre)) << model.name << " reaches " << drawn;
  }
}

// Eyes, brows and mouth on the front of the head: a passenger and a driver look along +z, an officer along -z.
TEST_F(Models, EveryoneHasAFaceOnTheSideTheyFace) {
  const content::PersonLook look{{224, 180, 150, 255}, {60, 40, 30, 255}, {50, 90, 160, 255}, {47, 52, 64, 255}};
  SceneObject& passenger = fresh("Passenger");
  content::buildPerson(passenger, look);
  SceneObject& driver = fresh("Driver");
  content::buildSeatedPerson(driver, look);
  struct Figure {
    SceneObject* model;
    float forward;
  };
  std::vector<Figure> figures{{&passenger, 1}, {&driver, 1}};
  for (size_t i = 0; i < content::officers().size(); ++i) {
    SceneObject& officer = fresh(content::officers()[i].name);
    content::buildOfficer(officer, i);
    figures.push_back({&officer, -1});
  }
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.model->name());
    const Vec3 head = at(*f.model, "Head");
    for (const char* part : {"EyeL", "EyeR", "BrowL", "BrowR", "Nose", "Mouth"})
      EXPECT_GT((at(*f.model, part).z - head.z) * f.forward, 0.05f) << part << " is not on the front of the head";
    EXPECT_GT(at(*f.model, "EyeL").y, at(*f.model, "Mouth").y);
    EXPECT_LT(at(*f.model, "EyeL").x * at(*f.model, "EyeR").x, 0) << "one eye either side of the nose";
  }
}

// A driver sits in the cabin: the head under the roof and above the doors (where the side windows show it), the
// steering wheel before the chest.
TEST_F(Models, ADriverSitsUnderTheRoofWithTheWheelInFront) {
  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "driving on the left" : "driving on the right");
    SceneObject& car = fresh("Car");
    content::buildCarBody(car, {192, 57, 43, 255}, left);
    SceneObject& driver = car.addChild("Driver");
    driver.setLocalPosition(content::driverSeat(left));
    content::buildSeatedPerson(driver, {{224, 180, 150, 255}, {60, 40, 30, 255}, {50, 90, 160, 255}, {}});
    const Box head = drawnBounds(*driver.find("Head"));
    const Box roof = drawnBounds(*car.find("Roof"));
    EXPECT_LT(head.hi.y, roof.lo.y) << "the head goes through the roof";
    EXPECT_GT(head.hi.x, roof.lo.x);
    EXPECT_LT(head.lo.x, roof.hi.x);
    const float doorTop = content::kCarBodyCentre.y + content::kCarBodySize.y * 0.5f;
    EXPECT_GT(head.lo.y, doorTop) << "the head hides below the doors";
    const Vec3 wheel = car.find("SteeringWheel")->position();
    EXPECT_NEAR(wheel.x, driver.position().x, 0.01f);
    EXPECT_GT(wheel.z, drawnBounds(*driver.find("Body")).hi.z);
  }
}

// The six used to share one body in six colours; each now has an outline of its own.
TEST_F(Models, EachOfficerHasAnOutlineOfItsOwnNotJustAColour) {
  std::vector<std::vector<std::string>> outlines;
  for (size_t i = 0; i < content::officers().size(); ++i) {
    SceneObject& officer = fresh(content::officers()[i].name);
    content::buildOfficer(officer, i);
    outlines.push_back(outlineOf(officer));
  }
  for (size_t i = 0; i < outlines.size(); ++i)
    for (size_t j = i + 1; j < outlines.size(); ++j)
      EXPECT_NE(outlines[i], outlines[j]) << content::officers()[i].name << " and " << content::officers()[j].name;
}

// The validator keeps the jail scene's boxes clear of walls; the scene must keep to them, whoever guards it.
TEST_F(Models, TheJailSceneKeepsToTheBoxesTheValidatorChecks) {
  const auto boxes = content::jailSceneBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  const content::PersonLook look{{224, 180, 150, 255}, {60, 40, 30, 255}, {50, 90, 160, 255}, {47, 52, 64, 255}};
  for (size_t i = 0; i < content::officers().size(); ++i) {
    SCOPED_TRACE(content::officers()[i].name);
    SceneObject& jail = fresh("Jail");
    content::buildJailScene(jail, &look, i, {});
    jail.setActive(false);  // as the level builds it: the scene at its full size, waiting for the desk
    const Box guard = drawnBounds(*jail.find("Escort"));
    EXPECT_TRUE(guard.within(boxes[1].first, boxes[1].second)) << "the guard reaches " << guard;
    const Box occupant = drawnBounds(*jail.find("Occupant"));
    EXPECT_TRUE(occupant.within(boxes[0].first, boxes[0].second)) << "the occupant reaches " << occupant;
    Box cell;
    for (const auto& child : jail.children())
      if (child->name() != "Escort" && child->name() != "Occupant") {
        const Box part = drawnBounds(*child);
        cell.add(part.lo);
        cell.add(part.hi);
      }
    EXPECT_TRUE(cell.within(boxes[0].first, boxes[0].second)) << "the cell reaches " << cell;
  }
}

// A sign high up stands on posts down to the floor; one near the floor needs none.
TEST_F(Models, ASignAboveHeadHeightStandsOnPostsToTheFloor) {
  const content::ModelInfo& sign = *content::findModel("sign");
  for (const float y : {2.6f, 0.5f}) {
    SceneObject& obj = fresh("Sign");
    obj.setLocalPosition({0, y, 0});
    content::buildPieceModel(obj, sign, {{2.4f, 0.6f, 0.08f}, sign.colour, nullptr});
    const SceneObject* post = obj.find("LeftPost");
    if (y < 1) {
      EXPECT_EQ(post, nullptr);
      continue;
    }
    ASSERT_NE(post, nullptr);
    const Box reach = drawnBounds(*post);
    EXPECT_NEAR(reach.lo.y, 0, 0.01f) << "the post stops short of the floor";
    EXPECT_NEAR(reach.hi.y, y - 0.3f, 0.01f) << "the post does not reach the board";
  }
}

// The jail scene's size over the view: hidden until the agent has left, then up in kJailPopSeconds with a small
// overshoot, full size, and down to hidden by the moment the desk switches it off; never a jump.
TEST(JailSceneScale, GrowsOnceTheAgentHasLeftAndShrinksAwayByTheEndOfTheView) {
  using content::jailSceneScale;
  const float hidden = content::kJailHiddenScale;
  EXPECT_EQ(jailSceneScale(0.5, -1), hidden);
  EXPECT_EQ(jailSceneScale(2.9, -1), hidden);
  EXPECT_NEAR(jailSceneScale(1.1, 0), hidden, 1e-6);
  EXPECT_NEAR(jailSceneScale(1.1 + content::kJailPopSeconds, content::kJailPopSeconds), 1, 1e-6);
  EXPECT_NEAR(jailSceneScale(4, 2.9), 1, 1e-6);
  EXPECT_NEAR(jailSceneScale(content::kJailViewSeconds - content::kJailGoneEarlySeconds, 5.4), hidden, 1e-6);
  float peak = 0;
  for (const double revealAt : {0.0, 1.1, 1.5, 3.0}) {
    SCOPED_TRACE(revealAt);
    float last = hidden;
    for (double t = revealAt; t <= content::kJailViewSeconds + 1e-9; t += 1.0 / 60) {
      const float s = jailSceneScale(t, t - revealAt);
      EXPECT_LE(std::abs(s - last), 0.2f) << "a jump at " << t << " s";
      EXPECT_GE(s, hidden);
      peak = std::max(peak, s);
      last = s;
    }
    EXPECT_EQ(last, hidden) << "still showing when the desk hides it";
  }
  EXPECT_GT(peak, 1.0f) << "a pop overshoots";
  EXPECT_LT(peak, 1.1f) << "the cell stands close to the lane's partition: it may grow only a little past its size";
}

}  // namespace
