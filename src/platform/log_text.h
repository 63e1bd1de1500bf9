// Quoting outside text (links, file names, dialog titles) into a log line: the engine's escaping, which the
// platform services share (see engine/text/log_text.h).
#pragma once

#include "engine/text/log_text.h"

namespace platform {

using engine::escapedForLog;

}  // namespace platform
