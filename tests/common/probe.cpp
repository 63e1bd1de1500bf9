/*
 * Picks from a journal the entries whose label and hook both match, splitting each at its first
 * dot; an empty filter matches anything.
 */
#include "common/probe.h"

namespace testing_support {

Journal filtered(const Journal& journal, const std::string& label, const std::string& hook) {
  Journal out;
  for (const auto& e : journal) {
    const auto dot = e.find('.');
    const std::string l = e.substr(0, dot), h = e.substr(dot + 1);
    if ((label.empty() || l == label) && (hook.empty() || h == hook)) out.push_back(e);
  }
  return out;
}

}  // namespace testing_support
