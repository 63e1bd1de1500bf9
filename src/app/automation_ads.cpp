/*
 * Turns one JSON request into an event on a simulated ad network, and adds the ads shown and loads
 * started to a state reply. A request is checked field by field before the network is told, so a
 * malformed one gets its error reply without reaching the network. A well-formed one can still be
 * refused by the network itself, whose reason then becomes the error.
 */
#include "app/automation_ads.h"

#include "app/session.h"
#include "platform/ads/simulated_admob.h"
#include "platform/ads/simulated_vidrix.h"

namespace app {

using nlohmann::json;

namespace {

// Each inner pair starts with a string, so the JSON library builds an object here, not an array of
// arrays.
json refused(const std::string& why) { return {{"ok", false}, {"error", why}}; }

// The string field `name`, or nullopt with `error` set when it is missing or not a string.
std::optional<std::string> textField(const json& r, const char* name, json& error) {
  // This test must come first: indexing a const JSON object by an absent key is undefined. A
  // request that is not an object contains nothing, so it ends here too.
  if (!r.contains(name)) {
    error = refused(std::string("missing field '") + name + "'");
    return std::nullopt;
  }
  if (!r[name].is_string()) {
    error = refused(std::string("'") + name + "' must be a string");
    return std::nullopt;
  }
  return r[name].get<std::string>();
}

json admobEvent(Session& session, const std::string& name) {
  const auto event = platform::SimulatedAdmob::parseEvent(name);
  if (!event)
    return refused("unknown admob event '" + name +
                   "' (interstitial-loaded, interstitial-failed, banner-loaded, banner-failed, rewarded-loaded, "
                   "rewarded-earned, closed)");
  // An empty string means the network took the event; other text is its reason for refusing.
  const std::string why = session.admob().tell(*event);
  return why.empty() ? json{{"ok", true}} : refused(why);
}

json vidrixEvent(Session& session, const json& r, const std::string& name) {
  using Event = platform::SimulatedVidrix::Event;
  const auto event = platform::SimulatedVidrix::parseEvent(name);
  if (!event) return refused("unknown vidrix event '" + name + "' (ready, start, finish, error)");
  json error;
  std::string placement, message;
  // Stays as it is for ready, start and error, which carry no result; only finish replaces it
  // below.
  auto result = platform::VidrixShowResult::Finished;
  // An error needs a message and no placement, the other events a placement and no message. The
  // unused one goes to the network empty.
  if (*event == Event::Error) {
    const auto m = textField(r, "message", error);
    if (!m) return error;
    message = *m;
  } else {
    const auto p = textField(r, "placement", error);
    if (!p) return error;
    placement = *p;
  }
  // A finish with neither placement nor result is refused for the placement, which is read first.
  if (*event == Event::Finish) {
    const auto resultName = textField(r, "result", error);
    if (!resultName) return error;
    const auto parsed = platform::SimulatedVidrix::parseResult(*resultName);
    if (!parsed) return refused("unknown result '" + *resultName + "' (failed, skipped, finished)");
    result = *parsed;
  }
  const std::string why = session.vidrix().tell(*event, placement, result, message);
  return why.empty() ? json{{"ok", true}} : refused(why);
}

}  // namespace

json adRequest(Session& session, const json& r) {
  json error;
  const auto network = textField(r, "network", error);
  if (!network) return error;
  const auto event = textField(r, "event", error);
  if (!event) return error;
  if (*network == "admob") return admobEvent(session, *event);
  // Takes the whole request, since its events need further fields; an admob event is complete with
  // its name.
  if (*network == "vidrix") return vidrixEvent(session, r, *event);
  return refused("unknown network '" + *network + "' (admob, vidrix)");
}

void addAdState(Session& session, json& state) {
  // Starting from an array keeps the field an empty list, not null, when no ad was shown.
  json shown = json::array();
  for (const platform::AdShownRecord& ad : session.ads().drainShown())
    shown.push_back({{"network", ad.network}, {"kind", ad.kind}, {"placement", ad.placement}});
  state["ads"] = std::move(shown);
  json loads = json::array();
  for (const platform::AdLoadRecord& load : session.ads().drainLoads())
    loads.push_back({{"network", load.network}, {"kind", load.kind}, {"personalised", load.personalised}});
  state["adRequests"] = std::move(loads);
}

}  // namespace app
