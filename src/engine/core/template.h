// Templates (stored objects that are instantiated at run time), named resources, and scenes.
//
// A template is a function that builds a tree under a fresh root; nothing of it runs until the tree is
// complete, so a builder may wire fields between the objects it makes in any order. The game's templates are
// written in src/content/ from the game's classes, so content needs no editor and no files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class World;
class Log;

struct Template {
  std::string name;  // the root object's name
  std::function<void(SceneObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef makeTemplate(std::string name, std::function<void(SceneObject&)> build) {
  return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

// Templates that code loads by name ("Loading-Screen").
class Resources {
 public:
  explicit Resources(Log& log) : log_(log) {}
  void add(TemplateRef t);
  // The template of that name, or empty (with an error line naming it) when there is none.
  TemplateRef load(std::string_view name) const;
  bool contains(std::string_view name) const { return templates_.find(name) != templates_.end(); }

 private:
  Log& log_;
  std::map<std::string, TemplateRef, std::less<>> templates_;
};

// One entry of the scene list: builds the scene's root objects (world.instantiate / world.createObject).
struct SceneDef {
  std::string name;
  std::function<void(World&)> build;
};

// Returned by World::loadSceneAsync; done once the new scene's objects exist.
struct SceneLoad {
  int index = -1;
  bool done = false;
};

}  // namespace engine
