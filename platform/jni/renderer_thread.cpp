#include "platform/jni/renderer_thread.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "engine/core/log.h"

namespace tdm::jni {
namespace {

// Made once and never destroyed: it must outlive every other exit handler of the process.
struct Gate {
    std::mutex inside;                        // held while the game runs in a native
    std::atomic<std::thread::id> renderer{};  // none until the first nativeInit
    std::atomic<bool> exiting{false};
    std::atomic<void (*)()> cleanup{nullptr};
};

Gate& gate() {
    alignas(Gate) static unsigned char storage[sizeof(Gate)];
    static Gate* g = new (storage) Gate;
    return *g;
}

// Whether this thread holds the gate (a native's Java callback may call a native again).
thread_local bool holding = false;

void parkForever() {
    // The process is exiting; the gate is never opened again, so this never returns.
    gate().inside.lock();
}

void closeAtExit() {
    Gate& g = gate();
    if (g.exiting.exchange(true)) return;  // registered more than once
    // exit() called from inside a native: that native never resumes, there is nothing to wait
    // for. Otherwise this waits for the native in flight, and keeps every later one out: the
    // gate is never opened again.
    if (!holding) g.inside.lock();
    if (auto* cleanup = g.cleanup.load()) cleanup();
}

void refuse(std::string_view native) {
    static std::atomic<bool> warned{false};
    if (warned.exchange(true)) return;
    // The log is the game's: it is written under the gate like everything else.
    std::unique_lock lock(gate().inside, std::defer_lock);
    if (!holding) lock.lock();
    log::warn("TandrimoRenderer." + std::string(native) +
              " was called on another thread than the renderer thread (the one that called "
              "nativeInit): refused, as is every such call after it");
}

}  // namespace

RendererCall::RendererCall(std::string_view native, Kind kind) {
    Gate& g = gate();
    const std::thread::id self = std::this_thread::get_id();
    if (kind == Kind::Ordinary) {
        const std::thread::id owner = g.renderer.load();
        if (owner != std::thread::id() && owner != self) {
            refuse(native);
            return;
        }
    }
    if (!holding) {
        g.inside.lock();
        holding = true;
        locked_ = true;
    }
    if (kind == Kind::NewSurface) {
        g.renderer.store(self);
    } else {
        // Another thread may have taken the game over while this one waited.
        const std::thread::id owner = g.renderer.load();
        if (owner != std::thread::id() && owner != self) {
            refuse(native);
            return;
        }
    }
    allowed_ = true;
}

RendererCall::~RendererCall() {
    if (locked_) {
        holding = false;
        gate().inside.unlock();
    }
}

OutsideTheGame::OutsideTheGame() {
    if (!holding) return;
    holding = false;
    released_ = true;
    gate().inside.unlock();
}

OutsideTheGame::~OutsideTheGame() {
    if (!released_) return;
    if (gate().exiting.load()) parkForever();
    gate().inside.lock();
    holding = true;
    // The exit began while this thread was out: it holds the gate, or is about to.
    if (gate().exiting.load()) {
        holding = false;
        gate().inside.unlock();
        parkForever();
    }
}

void setExitCleanup(void (*cleanup)()) {
    gate().cleanup.store(cleanup);
}

void guardExitHandlers() {
    gate();
    std::atexit(closeAtExit);
}

}  // namespace tdm::jni
