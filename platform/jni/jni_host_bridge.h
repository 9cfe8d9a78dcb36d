// The host bridge of the Java host: static void methods of the host's classes, called through
// the VM that loaded the library.
#pragma once

#include "engine/host/host_bridge.h"

namespace tdm::jni {

// Calls are made on the calling thread (attached for the call when the VM does not know it).
// A class or method that cannot be found skips the call (false) without a message; a Java
// exception, from the lookup or thrown by the method itself, is cleared so it never reaches
// the Java code that called into the game. Only the two shapes the game uses are accepted:
// "()V" without an argument and "(Ljava/lang/String;)V" with one; any other pairing is
// refused rather than passed on, as the VM would read an argument that is not there.
class JniHostBridge : public HostBridge {
public:
    bool callStatic(std::string_view classPath, std::string_view method, std::string_view signature,
                    std::optional<std::string_view> arg) override;
};

}  // namespace tdm::jni
