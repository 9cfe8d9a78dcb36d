// Many sprites on the peer library: the field of sprite_field.h as the library is meant to be
// used, one sprite object each, moved and turned by the program every frame and drawn one by
// one into its window. Built only where the library is installed.
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <string>
#include <vector>

#include "bench/peer/sprite_field.h"

int main(int argc, char** argv) {
    sprite_field::Arguments args;
    if (!sprite_field::parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: tandrimo_sprites_sfml SPRITES FRAMES\n");
        return 2;
    }
    sf::RenderWindow window(sf::VideoMode(sprite_field::kWidth, sprite_field::kHeight),
                            "many sprites", sf::Style::Titlebar | sf::Style::Close);
    if (!window.isOpen()) {
        std::fprintf(stderr, "tandrimo_sprites_sfml: no window\n");
        return 1;
    }
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    std::string renderer = "SFML-GL";
    if (const GLubyte* name = glGetString(GL_RENDERER))
        renderer += "/" + std::string(reinterpret_cast<const char*>(name));
    for (char& c : renderer)
        if (c == ' ') c = '_';

    sf::Image image;
    image.create(sprite_field::kTextureSize, sprite_field::kTextureSize);
    for (int y = 0; y < sprite_field::kTextureSize; ++y)
        for (int x = 0; x < sprite_field::kTextureSize; ++x) {
            uint8_t c[4];
            sprite_field::texel(x, y, c);
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                           sf::Color(c[0], c[1], c[2], c[3]));
        }
    sf::Texture texture;
    if (!texture.loadFromImage(image)) return 1;
    texture.setSmooth(true);  // as our renderer filters

    std::vector<sprite_field::Motion> motions;
    std::vector<sf::Sprite> sprites;
    motions.reserve(static_cast<size_t>(args.sprites));
    sprites.reserve(static_cast<size_t>(args.sprites));
    const float half = sprite_field::kTextureSize / 2.0f;
    for (int i = 0; i < args.sprites; ++i) {
        motions.push_back(sprite_field::motion(i));
        sprites.emplace_back(texture);
        sprites.back().setOrigin(half, half);
    }

    sprite_field::FrameClock clock;
    double t = 0;
    for (int frame = 0; frame < sprite_field::totalFrames(args); ++frame) {
        if (frame >= sprite_field::kWarmupFrames) clock.frameStarts();
        sf::Event event;
        while (window.pollEvent(event))
            if (event.type == sf::Event::Closed) window.close();
        t += sprite_field::kFrameSeconds;
        for (size_t i = 0; i < sprites.size(); ++i) {
            float x, y, degrees;
            sprite_field::at(motions[i], t, x, y, degrees);
            // The window's y runs down; the field's runs up, as the game's design space does.
            sprites[i].setPosition(x, sprite_field::kHeight - y);
            sprites[i].setRotation(degrees);
        }
        window.clear(sf::Color::Black);
        for (const sf::Sprite& s : sprites) window.draw(s);
        window.display();
    }
    clock.report(args.sprites, renderer);
    return 0;
}
