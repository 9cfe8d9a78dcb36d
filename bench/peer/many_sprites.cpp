// Many sprites on our engine: the field of sprite_field.h as nodes with actions (a glide to and
// fro, a turn forever), drawn by the director in a window through the SDL renderer backend or,
// with `--renderer gles2`, through the OpenGL ES 2.0 renderer in a GLES2 window, as `tandrimo
// play` draws. The same field on the peer library is many_sprites_sfml.cpp.
//
//   tandrimo_sprites SPRITES FRAMES [--renderer sdl|gles2]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/peer/sprite_field.h"
#include "engine/engine.h"
#include "engine/resources/assets.h"
#include "platform/gles2/gles2_renderer.h"
#include "platform/sdl/sdl_renderer.h"

namespace fs = std::filesystem;
using namespace tdm;

namespace {

bool writeTexture(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, sprite_field::kTextureSize, sprite_field::kTextureSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            sprite_field::texel(x, y, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4);
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// The window and what draws in it: SDL's renderer, or a GLES2 context and our renderer.
struct Target {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<Renderer> backend;
    std::string name;

    bool open(bool gles2) {
        Uint32 flags = 0;
        if (gles2) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            flags = SDL_WINDOW_OPENGL;
        }
        window = SDL_CreateWindow("many sprites", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  sprite_field::kWidth, sprite_field::kHeight, flags);
        if (!window) return false;
        if (gles2) {
            gl = SDL_GL_CreateContext(window);
            if (!gl) return false;
            // No vsync: the frame takes what the work takes, as in the peer's program.
            SDL_GL_SetSwapInterval(0);
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            backend = std::make_unique<gles2::Gles2Renderer>(w, h);
            name = "GLES2/" + std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        } else {
            sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (!sdl) return false;
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(sdl, &info);
            name = std::string("SDL-") + info.name;
            using GetString = const unsigned char* (*)(unsigned);
            if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
                if (const unsigned char* renderer = getString(GL_RENDERER))
                    name += "/" + std::string(reinterpret_cast<const char*>(renderer));
            backend = std::make_unique<sdl::SdlRenderer>(sdl);
        }
        for (char& c : name)
            if (c == ' ') c = '_';
        return true;
    }
    void present() {
        if (gl)
            SDL_GL_SwapWindow(window);
        else
            SDL_RenderPresent(sdl);
    }
    ~Target() {
        backend.reset();  // GL names go while their context is current
        if (gl) SDL_GL_DeleteContext(gl);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
    }
};

// Runs the field in `target`'s window and prints its line; 1 when the window was closed.
int drawField(const sprite_field::Arguments& args, Target& target) {
    int exitCode = 0;
    Director& director = Director::instance();
    director.setFrameSize({sprite_field::kWidth, sprite_field::kHeight});
    auto scene = Scene::create();
    for (int i = 0; i < args.sprites; ++i) {
        sprite_field::Motion m = sprite_field::motion(i);
        auto sprite = Sprite::create("sprite.png");
        sprite->setPosition(m.x, m.y);
        sprite->runAction(
            forever(seq(moveBy(m.glide, {m.dx, m.dy}), moveBy(m.glide, {-m.dx, -m.dy}))));
        sprite->runAction(forever(rotateBy(m.turn, 360)));
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.setRenderer(target.backend.get());

    sprite_field::FrameClock clock;
    SDL_Event event;
    for (int frame = 0; frame < sprite_field::totalFrames(args); ++frame) {
        if (frame >= sprite_field::kWarmupFrames) clock.frameStarts();
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) exitCode = 1;
        director.mainLoop(static_cast<float>(sprite_field::kFrameSeconds));
        target.present();
    }
    clock.report(args.sprites, target.name);
    director.reset();
    director.setRenderer(nullptr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // `--renderer NAME` may stand anywhere; the rest are the field's own arguments.
    std::vector<char*> rest;
    std::string rendererName = "sdl";
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && !std::strcmp(argv[i], "--renderer") && i + 1 < argc)
            rendererName = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    sprite_field::Arguments args;
    if (!sprite_field::parse(static_cast<int>(rest.size()), rest.data(), args) ||
        (rendererName != "sdl" && rendererName != "gles2")) {
        std::fprintf(stderr, "usage: tandrimo_sprites SPRITES FRAMES [--renderer sdl|gles2]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tandrimo_sprites: no display: %s\n", SDL_GetError());
        return 1;
    }
    fs::path root = fs::temp_directory_path() / ("tandrimo-sprites-" + std::to_string(getpid()));
    fs::create_directories(root);
    if (!writeTexture(root / "sprite.png")) {
        std::fprintf(stderr, "tandrimo_sprites: cannot write the texture: %s\n", IMG_GetError());
        return 1;
    }
    assets::setRoot(root);

    int exitCode = 0;
    {
        Target target;
        if (target.open(rendererName == "gles2")) {
            exitCode = drawField(args, target);
        } else {
            std::fprintf(stderr, "tandrimo_sprites: no %s window: %s\n", rendererName.c_str(),
                         SDL_GetError());
            exitCode = 1;
        }
    }
    SDL_Quit();
    fs::remove_all(root);
    return exitCode;
}
