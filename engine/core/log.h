// The engine's log. Warnings go to a sink the host installs (stderr by default); the headless
// driver records them so tests and `tandrimo run` can report them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tdm::log {

using Sink = std::function<void(std::string_view message)>;

// Replaces the warning sink; an empty sink restores the default (stderr).
void setWarningSink(Sink sink);

void warn(std::string_view message);

// Warns once per key for the life of the process (or until resetOnce()): a missing file is
// reported the first time it is asked for, not every frame.
void warnOnce(std::string_view key, std::string_view message);
void resetOnce();

// Debug lines: not behaviour, off unless TANDRIMO_DEBUG is set in the environment.
void debug(std::string_view message);

}  // namespace tdm::log
