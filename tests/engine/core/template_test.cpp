// Named resources: a template found by name, and the one error line that names a missing one.
#include "engine/core/template.h"

#include <gtest/gtest.h>

#include "common/log_lines.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Resources, AMissingNameGivesNothingAndOneErrorLineNamingIt) {
  Log log;
  Resources resources(log);
  resources.add(makeTemplate("Loading-Screen", [](SceneObject&) {}));
  EXPECT_EQ(resources.load("Dialoug Popup"), nullptr);
  EXPECT_EQ(testing_support::errorLines(log), std::vector<std::string>{"Resource not found: 'Dialoug Popup'"});
  EXPECT_EQ(log.kept().size(), 1u) << "nothing at the other levels either";
}

TEST(Resources, AKnownNameGivesItsTemplateAndSaysNothing) {
  Log log;
  Resources resources(log);
  const TemplateRef loading = makeTemplate("Loading-Screen", [](SceneObject&) {});
  resources.add(loading);
  EXPECT_EQ(resources.load("Loading-Screen"), loading);
  EXPECT_TRUE(resources.contains("Loading-Screen"));
  EXPECT_FALSE(resources.contains("loading-screen")) << "names are case-sensitive";
  EXPECT_EQ(resources.load("loading-screen"), nullptr);
  // contains() is the quiet question: only the failed load above logged.
  EXPECT_EQ(testing_support::errorLines(log), std::vector<std::string>{"Resource not found: 'loading-screen'"});
}

}  // namespace
}  // namespace engine
