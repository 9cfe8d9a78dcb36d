/*
 * Builds the contents of generated asset files in memory; nothing here touches the disk.
 * sheetPlist and particlePlist append XML between a shared head and tail and pass the names they
 * are given through xmlEscape. bitmapFont draws glyphs on a Canvas and writes the .fnt lines from
 * the same coordinates, so picture and text agree. particlePlist takes its numbers from
 * emitterFor, which holds one preset for each style.
 */
#include "tools/asset_writers.h"

#include <charconv>
#include <utility>

#include "tools/pixel_font.h"

namespace tdm::tools {
namespace {

std::string number(float value) {
    // to_chars is locale-free, so the files are the same whatever the user's settings.
    char buf[32];
    // With no format given, to_chars writes the shortest text that reads back as the same float,
    // so 1.2f becomes "1.2" and 240 becomes "240". The buffer is not null-terminated, hence the
    // string is built from both ends.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A 40 by 30 frame at 2,2 becomes "{{2,2},{40,30}}", the nested form sheet plists use for
// rectangles.
std::string rectString(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

std::string sizeString(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

// Head and tail belong together: the head leaves plist and dict open, and the tail closes both.
// Everything written between them must be key and value pairs of that outer dict.
constexpr const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
constexpr const char* kPlistTail = "</dict>\n</plist>\n";

struct Colour {
    float r, g, b, a;
};

// Everything a particle style sets; the rest of the keys are written as zero.
struct Emitter {
    // The presets name these fields in their initialisers, and C++ wants them in declaration
    // order, so moving a field here means moving it in each preset too. A field left out there
    // becomes zero.
    int maxParticles;
    float duration, life, lifeVar;
    float angle, angleVar, speed, speedVar;
    float gravityX, gravityY;
    float sourceVarX, sourceVarY;
    float startSize, startSizeVar, finishSize, finishSizeVar;
    Colour start, startVar, finish, finishVar;
    float radialAccel, tangentialAccel;
    bool additive;
};

// clang-format off
Emitter emitterFor(ParticleStyle style) {
    // Every preset ends with a finish alpha of 0 and no alpha variance, so particles fade away
    // instead of vanishing at full strength. Angles are in degrees, counter-clockwise from the
    // right: 270 is down, 90 is up. A duration of -1 means the emitter never stops by itself.
    switch (style) {
        case ParticleStyle::Shower:
            // A stream falling from a short line, like water from a shower head.
            return {.maxParticles = 200, .duration = -1, .life = 1.2f, .lifeVar = 0.2f,
                    .angle = 270, .angleVar = 6, .speed = 240, .speedVar = 40,
                    .gravityX = 0, .gravityY = -360, .sourceVarX = 30, .sourceVarY = 3,
                    .startSize = 14, .startSizeVar = 4, .finishSize = 10, .finishSizeVar = 2,
                    .start = {0.55f, 0.8f, 1, 0.9f}, .startVar = {0.1f, 0.1f, 0, 0.1f},
                    .finish = {0.45f, 0.7f, 1, 0}, .finishVar = {0, 0, 0, 0},
                    .radialAccel = 0, .tangentialAccel = 0, .additive = false};
        case ParticleStyle::Smoke:
            // Particles grow from about 40 to 80 while they fade, and the slight upward gravity
            // keeps them rising, which gives a widening plume.
            return {.maxParticles = 60, .duration = -1, .life = 2.5f, .lifeVar = 0.5f,
                    .angle = 90, .angleVar = 20, .speed = 40, .speedVar = 15,
                    .gravityX = 0, .gravityY = 10, .sourceVarX = 20, .sourceVarY = 6,
                    .startSize = 40, .startSizeVar = 10, .finishSize = 80, .finishSizeVar = 15,
                    .start = {0.6f, 0.6f, 0.6f, 0.6f}, .startVar = {0.05f, 0.05f, 0.05f, 0.1f},
                    .finish = {0.5f, 0.5f, 0.5f, 0}, .finishVar = {0, 0, 0, 0},
                    .radialAccel = 0, .tangentialAccel = 0, .additive = false};
        case ParticleStyle::Mist:
            // An angle of 90 plus or minus 180 covers the full circle, so the slow puffs drift in
            // all directions. They start anywhere within 120 to either side and 30 up or down,
            // which makes a bank rather than a jet.
            return {.maxParticles = 80, .duration = -1, .life = 3, .lifeVar = 0.6f,
                    .angle = 90, .angleVar = 180, .speed = 15, .speedVar = 10,
                    .gravityX = 0, .gravityY = 0, .sourceVarX = 120, .sourceVarY = 30,
                    .startSize = 60, .startSizeVar = 15, .finishSize = 90, .finishSizeVar = 20,
                    .start = {1, 1, 1, 0.35f}, .startVar = {0, 0, 0, 0.1f},
                    .finish = {1, 1, 1, 0}, .finishVar = {0, 0, 0, 0},
                    .radialAccel = 0, .tangentialAccel = 0, .additive = false};
        case ParticleStyle::Sparks:
            // Emission lasts 0.4 seconds and a spark lives at most 0.6 + 0.2, so the whole effect
            // is over after about 1.2 seconds.
            return {.maxParticles = 80, .duration = 0.4f, .life = 0.6f, .lifeVar = 0.2f,
                    .angle = 90, .angleVar = 180, .speed = 320, .speedVar = 120,
                    .gravityX = 0, .gravityY = -500, .sourceVarX = 0, .sourceVarY = 0,
                    .startSize = 10, .startSizeVar = 4, .finishSize = 2, .finishSizeVar = 1,
                    .start = {1, 0.85f, 0.3f, 1}, .startVar = {0, 0.15f, 0.2f, 0},
                    .finish = {1, 0.4f, 0.1f, 0}, .finishVar = {0, 0.1f, 0.1f, 0},
                    .radialAccel = 0, .tangentialAccel = 0, .additive = true};
        case ParticleStyle::Burst:
            // Burst uses the return after the switch, which also serves any value without a case,
            // so the function returns a full preset on every path. Its colour of 0.5 with a
            // variance of 0.5 lets each channel fall anywhere from 0 to 1, which is where the
            // mixed colours come from.
            break;
    }
    // Rainbow burst: every colour at once, flung out in a circle; short, and additive so it
    // glows over anything.
    return {.maxParticles = 150, .duration = 0.2f, .life = 0.8f, .lifeVar = 0.3f,
            .angle = 90, .angleVar = 180, .speed = 260, .speedVar = 90,
            .gravityX = 0, .gravityY = -200, .sourceVarX = 6, .sourceVarY = 6,
            .startSize = 28, .startSizeVar = 8, .finishSize = 6, .finishSizeVar = 3,
            .start = {0.5f, 0.5f, 0.5f, 1}, .startVar = {0.5f, 0.5f, 0.5f, 0},
            .finish = {0.5f, 0.5f, 0.5f, 0}, .finishVar = {0.5f, 0.5f, 0.5f, 0},
            .radialAccel = 0, .tangentialAccel = 0, .additive = true};
}
// clang-format on

constexpr int kFontScale = 3;
// Empty pixels around each glyph on the page, so that smoothing a scaled label does not pick up
// the edge of a neighbour.
constexpr int kFontPad = 2;
constexpr int kFontColumns = 16;

}  // namespace

// Works in one pass over the input, so the '&' of an entity just written is not escaped again:
// "a<b" becomes "a&lt;b". Other bytes, UTF-8 included, pass through unchanged.
std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string sheetPlist(const std::vector<PlacedFrame>& frames, std::string_view textureFileName,
                       PixelSize atlasSize) {
    std::string s = kPlistHead;
    s += "    <key>frames</key>\n    <dict>\n";
    // Frames keep the order given. Each name becomes a dict key, so names should be unique within
    // a sheet.
    for (const PlacedFrame& f : frames) {
        const PixelRect& r = f.rect;
        s += "        <key>" + xmlEscape(f.name) + "</key>\n        <dict>\n";
        s += "            <key>frame</key>\n            <string>" +
             rectString(r.x, r.y, r.width, r.height) + "</string>\n";
        // The frame is untrimmed, so its offset is zero and both the source rectangle and the
        // source size repeat the frame's own width and height. Trimming frames would mean changing
        // all three together.
        s += "            <key>offset</key>\n            <string>{0,0}</string>\n";
        s += "            <key>rotated</key>\n            <false/>\n";
        s += "            <key>sourceColorRect</key>\n            <string>" +
             rectString(0, 0, r.width, r.height) + "</string>\n";
        s += "            <key>sourceSize</key>\n            <string>" +
             sizeString(r.width, r.height) + "</string>\n";
        s += "        </dict>\n";
    }
    s += "    </dict>\n";
    s += "    <key>metadata</key>\n    <dict>\n";
    s += "        <key>format</key>\n        <integer>2</integer>\n";
    s += "        <key>size</key>\n        <string>" +
         sizeString(atlasSize.width, atlasSize.height) + "</string>\n";
    s += "        <key>textureFileName</key>\n        <string>" + xmlEscape(textureFileName) +
         "</string>\n";
    s += "    </dict>\n";
    s += kPlistTail;
    return s;
}

std::string particlePlist(ParticleStyle style, std::string_view textureFileName) {
    Emitter e = emitterFor(style);
    // The compiler cannot notice a key paired with the wrong field, so check both sides when
    // editing. The radius and rotatePerSecond keys are zero because they belong to the radial
    // emitter type, while this writes type 0, the gravity type.
    std::vector<std::pair<const char*, float>> reals = {
        {"angle", e.angle},
        {"angleVariance", e.angleVar},
        {"duration", e.duration},
        {"finishColorAlpha", e.finish.a},
        {"finishColorBlue", e.finish.b},
        {"finishColorGreen", e.finish.g},
        {"finishColorRed", e.finish.r},
        {"finishColorVarianceAlpha", e.finishVar.a},
        {"finishColorVarianceBlue", e.finishVar.b},
        {"finishColorVarianceGreen", e.finishVar.g},
        {"finishColorVarianceRed", e.finishVar.r},
        {"finishParticleSize", e.finishSize},
        {"finishParticleSizeVariance", e.finishSizeVar},
        {"gravityx", e.gravityX},
        {"gravityy", e.gravityY},
        {"maxRadius", 0},
        {"maxRadiusVariance", 0},
        {"minRadius", 0},
        {"particleLifespan", e.life},
        {"particleLifespanVariance", e.lifeVar},
        {"radialAccelVariance", 0},
        {"radialAcceleration", e.radialAccel},
        {"rotatePerSecond", 0},
        {"rotatePerSecondVariance", 0},
        {"rotationEnd", 0},
        {"rotationEndVariance", 0},
        {"rotationStart", 0},
        {"rotationStartVariance", 0},
        {"sourcePositionVariancex", e.sourceVarX},
        {"sourcePositionVariancey", e.sourceVarY},
        {"sourcePositionx", 0},
        {"sourcePositiony", 0},
        {"speed", e.speed},
        {"speedVariance", e.speedVar},
        {"startColorAlpha", e.start.a},
        {"startColorBlue", e.start.b},
        {"startColorGreen", e.start.g},
        {"startColorRed", e.start.r},
        {"startColorVarianceAlpha", e.startVar.a},
        {"startColorVarianceBlue", e.startVar.b},
        {"startColorVarianceGreen", e.startVar.g},
        {"startColorVarianceRed", e.startVar.r},
        {"startParticleSize", e.startSize},
        {"startParticleSizeVariance", e.startSizeVar},
        {"tangentialAccelVariance", 0},
        {"tangentialAcceleration", e.tangentialAccel},
    };
    // Kept apart from the reals because the plist marks the type in the tag, integer or real.
    std::vector<std::pair<const char*, int>> integers = {
        // GL_SRC_ALPHA, then GL_ONE for additive glow or GL_ONE_MINUS_SRC_ALPHA for plain alpha.
        {"blendFuncDestination", e.additive ? 1 : 771},
        {"blendFuncSource", 770},
        {"emitterType", 0},
        {"maxParticles", e.maxParticles},
    };

    std::string s = kPlistHead;
    for (auto& [key, value] : integers)
        s += "    <key>" + std::string(key) + "</key>\n    <integer>" + std::to_string(value) +
             "</integer>\n";
    for (auto& [key, value] : reals)
        s += "    <key>" + std::string(key) + "</key>\n    <real>" + number(value) + "</real>\n";
    s +=
        "    <key>textureFileName</key>\n    <string>" + xmlEscape(textureFileName) + "</string>\n";
    s += kPlistTail;
    return s;
}

GeneratedFont bitmapFont(std::string_view face, std::string_view pageFileName) {
    constexpr int glyphW = pixelfont::kGlyphWidth * kFontScale;
    constexpr int glyphH = pixelfont::kGlyphHeight * kFontScale;
    // With a scale of 3 the line is 3 pixels of room, then the glyph, then 6 pixels below the
    // base, so lineHeight is glyphH + 9.
    constexpr int top = kFontScale;  // room above the capitals inside the line
    constexpr int base = top + glyphH;
    constexpr int lineHeight = base + 2 * kFontScale;
    constexpr int advance = pixelfont::kAdvance * kFontScale;

    std::vector<char> chars;
    // Codes 33 to 126 are the 94 visible ASCII characters. The vector must stay alive and
    // unchanged during the drawing loop, which takes views of its elements.
    for (int c = 33; c < 127; ++c) chars.push_back(static_cast<char>(c));
    // Rounds up to whole rows: (94 + 15) / 16 gives 6, the last holding 14 glyphs.
    int rows = (static_cast<int>(chars.size()) + kFontColumns - 1) / kFontColumns;
    int pageW = kFontPad + kFontColumns * (glyphW + kFontPad);
    int pageH = kFontPad + rows * (glyphH + kFontPad);

    GeneratedFont font;
    font.page = Canvas(pageW, pageH);
    // Collected separately because the header lines, with the page size and character count, must
    // come before the char lines in the .fnt.
    std::string lines;
    auto charLine = [&](int id, int x, int y, int w, int h, int yOffset) {
        lines += "char id=" + std::to_string(id) + " x=" + std::to_string(x) +
                 " y=" + std::to_string(y) + " width=" + std::to_string(w) +
                 " height=" + std::to_string(h) + " xoffset=0 yoffset=" + std::to_string(yOffset) +
                 " xadvance=" + std::to_string(advance) + " page=0 chnl=15\n";
    };
    // The space has no picture, only an advance.
    charLine(' ', 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // The operators % and * run left to right, so this is the column times the cell width.
        // Index 17 lands in column 1 of row 1, one cell in and one cell down from the padding.
        int x = kFontPad + static_cast<int>(i) % kFontColumns * (glyphW + kFontPad);
        int y = kFontPad + static_cast<int>(i) / kFontColumns * (glyphH + kFontPad);
        pixelfont::drawLine(font.page, x, y, std::string_view(&chars[i], 1), kFontScale,
                            {255, 255, 255, 255});
        charLine(static_cast<unsigned char>(chars[i]), x, y, glyphW, glyphH, top);
    }

    std::string& fnt = font.fnt;
    // Face and page names go between quotes unescaped, as this format has no escape for them; the
    // caller replaces quotes beforehand.
    fnt += "info face=\"" + std::string(face) + "\" size=" + std::to_string(lineHeight) +
           " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
           "spacing=" +
           std::to_string(kFontPad) + "," + std::to_string(kFontPad) + "\n";
    fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
           " scaleW=" + std::to_string(pageW) + " scaleH=" + std::to_string(pageH) +
           " pages=1 packed=0\n";
    fnt += "page id=0 file=\"" + std::string(pageFileName) + "\"\n";
    // One more than the vector holds, for the space written ahead of the loop: 95 in all.
    fnt += "chars count=" + std::to_string(chars.size() + 1) + "\n";
    fnt += lines;
    return font;
}

}  // namespace tdm::tools
