// Many sprites on our engine: the field of sprite_field.h as nodes with actions (a glide to and
// fro, a turn forever), drawn by the director through the SDL renderer backend in a window, as
// `tandrimo play` draws. The same field on the peer library is many_sprites_sfml.cpp.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/peer/sprite_field.h"
#include "engine/engine.h"
#include "engine/resources/assets.h"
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

}  // namespace

int main(int argc, char** argv) {
    sprite_field::Arguments args;
    if (!sprite_field::parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: tandrimo_sprites SPRITES FRAMES\n");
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

    SDL_Window* window =
        SDL_CreateWindow("many sprites", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         sprite_field::kWidth, sprite_field::kHeight, 0);
    // No vsync: the frame takes what the work takes, as in the peer's program.
    SDL_Renderer* target =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!target) {
        std::fprintf(stderr, "tandrimo_sprites: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(target, &info);
    std::string renderer = std::string("SDL-") + info.name;
    using GetString = const unsigned char* (*)(unsigned);
    if (auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
        if (const unsigned char* name = glGetString(0x1F01))  // GL_RENDERER
            renderer += "/" + std::string(reinterpret_cast<const char*>(name));
    for (char& c : renderer)
        if (c == ' ') c = '_';

    int exitCode = 0;
    {
        sdl::SdlRenderer backend(target);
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
        director.setRenderer(&backend);

        sprite_field::FrameClock clock;
        SDL_Event event;
        for (int frame = 0; frame < sprite_field::totalFrames(args); ++frame) {
            if (frame >= sprite_field::kWarmupFrames) clock.frameStarts();
            while (SDL_PollEvent(&event))
                if (event.type == SDL_QUIT) exitCode = 1;
            director.mainLoop(static_cast<float>(sprite_field::kFrameSeconds));
            SDL_RenderPresent(target);
        }
        clock.report(args.sprites, renderer);
        director.reset();
        director.setRenderer(nullptr);
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    fs::remove_all(root);
    return exitCode;
}
