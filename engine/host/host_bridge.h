// The door to the Java host's static methods. The game calls them one way; a method the
// host lacks is skipped.
#pragma once

#include <optional>
#include <string_view>

namespace tdm {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Calls the static void method `method` with JNI signature `signature` on the class at
    // `classPath` ("com/example/Foo"), with one string argument when `arg` is set. Returns
    // whether the method was found and called.
    virtual bool callStatic(std::string_view classPath, std::string_view method,
                            std::string_view signature, std::optional<std::string_view> arg) = 0;
};

class NullHostBridge : public HostBridge {
public:
    bool callStatic(std::string_view, std::string_view, std::string_view,
                    std::optional<std::string_view>) override {
        return false;
    }
};

HostBridge& host();
void setHostBridge(HostBridge* bridge);  // not owned; null restores the null bridge

}  // namespace tdm
