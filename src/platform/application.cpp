// The parts of the application service that every implementation shares.
#include "platform/application.h"

#include <array>

namespace platform {
namespace {

constexpr std::array kQualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
static_assert(kQualityNames.size() == Application::kQualityLevelCount, "one name per quality level");

}  // namespace

Application::~Application() = default;

const std::vector<std::string>& defaultQualityNames() {
  static const std::vector<std::string> kNames(kQualityNames.begin(), kQualityNames.end());
  return kNames;
}

}  // namespace platform
