// Who may run the game: the host's renderer thread, one call at a time, and nobody once the
// process has started to exit.
//
// The game has exactly one thread. A host that calls a native from another thread (a touch
// straight from its UI thread, say) is refused with one warning, not let in: the game has no
// locks, and its GL calls need the renderer's context, which only that thread has current.
// The renderer thread is the one that called nativeInit last: a phone whose activity is made
// anew while the process lives brings a new view with a new renderer thread, and the game
// follows it there (the old thread's later calls are refused).
//
// When the process exits (System.exit, or the host's exit dialog) while the renderer thread is
// inside a native, the exit handlers would destroy the director and the caches under it. So
// the library's own exit handler first waits for that native to leave and then keeps every
// later one out for good. A native's calls into Java (the host bridge) step outside meanwhile:
// a thread that comes back into the VM while it exits is stopped there for good, and must not
// keep the exit waiting.
#pragma once

#include <string_view>

namespace tdm::jni {

// Held for the whole of a native call. allowed() says whether the game may be run; when it
// is false the call was refused (and said so once).
class RendererCall {
public:
    enum class Kind {
        Ordinary,
        // nativeInit: makes the calling thread the renderer thread.
        NewSurface,
    };

    explicit RendererCall(std::string_view native, Kind kind = Kind::Ordinary);
    ~RendererCall();
    RendererCall(const RendererCall&) = delete;
    RendererCall& operator=(const RendererCall&) = delete;

    bool allowed() const { return allowed_; }

private:
    bool allowed_ = false;
    bool locked_ = false;
};

// Around a call into Java from inside a native: the exit may go ahead meanwhile. If it did,
// the destructor never returns (the process is ending; the game must not run on).
class OutsideTheGame {
public:
    OutsideTheGame();
    ~OutsideTheGame();
    OutsideTheGame(const OutsideTheGame&) = delete;
    OutsideTheGame& operator=(const OutsideTheGame&) = delete;

private:
    bool released_ = false;
};

// Run by the exit handler once no native can run any more: what must be ended properly before
// the process is (the audio device, whose thread would otherwise play on through the exit).
void setExitCleanup(void (*cleanup)());

// Makes sure the library's exit handler runs before the exit handlers registered so far (they
// run in the reverse order of their making): at load, and once the first surface has opened the
// audio device and the GL driver. The engine's own process-wide objects are never destroyed, so
// nothing the game builds later needs it again.
void guardExitHandlers();

}  // namespace tdm::jni
