// The automation interface's part for the simulated ad networks: the "ad" request, which tells a network what
// happened (a load filled, a video finished, ...), and the state's "ads" and "adRequests" (docs/automation.md).
#pragma once

#include <nlohmann/json.hpp>

namespace app {

class Session;

// {"op":"ad","network":"admob"|"vidrix","event":...}: the reply, {"ok":true} or {"ok":false,"error":...}. The
// network's callbacks follow in the coming frame.
nlohmann::json adRequest(Session& session, const nlohmann::json& request);

// Adds "ads" (shown since the last state) and "adRequests" (loads started since the last state) to a state reply.
void addAdState(Session& session, nlohmann::json& state);

}  // namespace app
