/*
 * Holds one process-wide pointer to the host bridge; it is never null.
 */
#include "engine/host/host_bridge.h"

namespace tdm {
namespace {
NullHostBridge nullBridge;
HostBridge* current = &nullBridge;
}  // namespace

HostBridge& host() {
    return *current;
}
void setHostBridge(HostBridge* bridge) {
    current = bridge ? bridge : &nullBridge;
}

}  // namespace tdm
