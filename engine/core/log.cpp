/*
 * Passes warnings to one process-wide sink, or to stderr while none is set, and drops repeats by
 * key.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace tdm::log {
namespace {

Sink& sink() {
    // Never destroyed, like the director (see Director::instance).
    static auto& s = *new Sink();
    return s;
}

std::set<std::string, std::less<>>& reported() {
    // Never destroyed, like the director (see Director::instance).
    static auto& keys = *new std::set<std::string, std::less<>>();
    return keys;
}

}  // namespace

void setWarningSink(Sink s) {
    sink() = std::move(s);
}

void warn(std::string_view message) {
    if (sink()) {
        sink()(message);
    } else {
        // A string_view need not end in a null character, so its length is passed too.
        std::fprintf(stderr, "tandrimo: warning: %.*s\n", static_cast<int>(message.size()),
                     message.data());
    }
}

void warnOnce(std::string_view key, std::string_view message) {
    auto& keys = reported();
    if (keys.find(key) != keys.end()) return;
    // The key is stored before the warning goes out, so a sink that warns with the same key
    // returns at once instead of recursing.
    keys.emplace(key);
    warn(message);
}

void resetOnce() {
    reported().clear();
}

void debug(std::string_view message) {
    // The environment is read on the first call and the answer kept.
    static const bool enabled = std::getenv("TANDRIMO_DEBUG") != nullptr;
    if (enabled)
        std::fprintf(stderr, "tandrimo: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace tdm::log
