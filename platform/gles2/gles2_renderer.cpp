/*
 * Draws a list of coloured and textured quads with OpenGL ES 2.0. Each frame turns the visible
 * quads into one vertex array and groups neighbours that share the same state into batches, then
 * uploads the array once and draws the batches in list order. Textures and GL objects are made
 * when a frame first needs them, so a context must be current while rendering and when the
 * renderer is destroyed. GL names of 0 mark what is absent or failed, and the drawing code skips
 * or replaces such entries. After a lost context the names must be forgotten, not deleted, and the
 * next frame builds everything again.
 */
#include "platform/gles2/gles2_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/resources/assets.h"
#include "platform/gles2/png_decoder.h"

namespace tdm::gles2 {
namespace {

constexpr float kDesignWidth = Director::kDesignSize.width;
constexpr float kDesignHeight = Director::kDesignSize.height;
// 16-bit indices (all GLES2 promises) reach 65,536 vertices: a longer batch goes out in parts.
constexpr size_t kQuadsPerDraw = 65536 / 4;

// Corners land on whole pixels, rounded as the software renderer rounds them, so the two
// pictures match pixel for pixel and a sprite standing on a half pixel does not smear. Pixels
// count from the top, as the software renderer counts them, for the same rounding.
constexpr const char* kVertexShader = R"(
attribute highp vec2 a_position;
attribute mediump vec2 a_uv;
attribute lowp vec4 a_color;
// x, y: pixels per design point; z: design height; w: unused
uniform highp vec4 u_projection;
uniform highp vec2 u_surface;
varying mediump vec2 v_uv;
varying lowp vec4 v_color;
void main() {
    highp vec2 fromTop = vec2(a_position.x, u_projection.z - a_position.y) * u_projection.xy;
    highp vec2 pixel = sign(fromTop) * floor(abs(fromTop) + 0.5);
    gl_Position = vec4(pixel.x / u_surface.x * 2.0 - 1.0, 1.0 - pixel.y / u_surface.y * 2.0,
                       0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// The vertex colour tints the texel. With the white texel used for solid quads, the product is the
// vertex colour itself.
constexpr const char* kFragmentShader = R"(
uniform lowp sampler2D u_texture;
varying mediump vec2 v_uv;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// The blending of the software renderer: colour over colour by the source's alpha, or added
// to it; the destination's alpha as SDL keeps it.
void setBlend(BlendMode mode) {
    // With source red 0.8 at alpha 0.25 over red 0.4, additive gives 0.2 + 0.4 = 0.6 and the other
    // mode 0.2 + 0.3 = 0.5. Additive leaves the destination's alpha unchanged.
    if (mode == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The flag must match the kind of object, since shaders and programs have separate query
// functions.
std::string shaderLog(unsigned object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one character, so that text.data() is a valid, terminated buffer even when GL
    // reports no log.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    // GL's length counts the terminating zero, so the string is cut at that zero before its end is
    // trimmed.
    text.resize(std::strlen(text.c_str()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "no log" : text;
}

// Returns 0 and fills error on failure, with nothing left to delete. On success the caller owns
// the shader name.
unsigned compileShader(GLenum kind, std::string_view source, std::string& error) {
    unsigned shader = glCreateShader(kind);
    if (shader == 0) {
        error = "cannot make a shader";
        return 0;
    }
    const char* text = source.data();
    // The length is passed along because a string_view need not end in a zero.
    auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader does not compile: " + shaderLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderSources defaultShaderSources() {
    return {kVertexShader, kFragmentShader};
}

// Makes no GL objects; those wait for the first render(). The size goes through setSurfaceSize so
// that the scales are set as well.
Gles2Renderer::Gles2Renderer(int surfaceWidth, int surfaceHeight, ShaderSources shaders)
    : shaders_(shaders), width_(1), height_(1) {
    setSurfaceSize(surfaceWidth, surfaceHeight);
}

// The context that made these names must be current. After reloadTextures() the names are all 0
// and nothing is deleted.
Gles2Renderer::~Gles2Renderer() {
    for (const Texture& t : textures_)
        if (t.name) glDeleteTextures(1, &t.name);
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
}

// Sides are raised to at least 1, because the vertex shader divides by the surface size and a
// minimised window may report 0. The two scales are independent, so the design space stretches to
// fill the surface.
void Gles2Renderer::setSurfaceSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scaleX_ = static_cast<float>(width_) / kDesignWidth;
    scaleY_ = static_cast<float>(height_) / kDesignHeight;
}

void Gles2Renderer::reloadTextures() {
    // The names belonged to the old context: deleting them now would delete whatever the new
    // context happens to call by the same numbers.
    textures_.clear();
    lifetime_.forget();
    // Makes the next render() compile the program and create the buffers again.
    madeObjects_ = false;
    program_ = vertexBuffer_ = indexBuffer_ = white_ = 0;
    // Without this, uploadVertices would take the new, empty buffers to be large enough already
    // and skip allocating them.
    vertexCapacity_ = indexQuads_ = 0;
}

// Counts the slots that hold a GL texture: failed and released ones are left out, and so is the
// white texel, which is kept outside textures_.
size_t Gles2Renderer::loadedTextureCount() const {
    return static_cast<size_t>(std::count_if(textures_.begin(), textures_.end(),
                                             [](const Texture& t) { return t.name != 0; }));
}

std::string Gles2Renderer::describeContext() {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "unknown");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

// Returns 0 on failure, after logging the reason once. The fragment shader is not tried when the
// vertex shader fails, so the message keeps the first error.
unsigned Gles2Renderer::compileProgram() {
    std::string error;
    unsigned vertex = compileShader(GL_VERTEX_SHADER, shaders_.vertex, error);
    unsigned fragment = vertex ? compileShader(GL_FRAGMENT_SHADER, shaders_.fragment, error) : 0;
    unsigned program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            error = "shader program does not link: " + shaderLog(program, true);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders live on with the program; their own names can go.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    if (!program) log::warnOnce("gles2:program", "OpenGL ES renderer draws nothing: " + error);
    return program;
}

bool Gles2Renderer::makeGlObjects() {
    if (madeObjects_) return program_ != 0;
    // Set before the attempt, so a program that fails to build is not compiled again on every
    // frame. Only reloadTextures() allows another try.
    madeObjects_ = true;
    program_ = compileProgram();
    if (!program_) return false;
    position_ = glGetAttribLocation(program_, "a_position");
    uv_ = glGetAttribLocation(program_, "a_uv");
    color_ = glGetAttribLocation(program_, "a_color");
    projection_ = glGetUniformLocation(program_, "u_projection");
    surface_ = glGetUniformLocation(program_, "u_surface");
    sampler_ = glGetUniformLocation(program_, "u_texture");
    // GL returns -1 for an attribute the linked program does not use, and that cannot serve as an
    // index. Uniforms need no such check, since GL ignores a value set at location -1.
    if (position_ < 0 || uv_ < 0 || color_ < 0) {
        log::warnOnce("gles2:program",
                      "OpenGL ES renderer draws nothing: the shader program lacks a_position, "
                      "a_uv or a_color");
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    // These are only names; uploadVertices gives the buffers their storage.
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Solid quads sample one white texel, so one program draws everything.
    const uint8_t white[4] = {255, 255, 255, 255};
    Texture t;
    if (upload(t, white, 1, 1, "white")) white_ = t.name;
    return true;
}

// Expects tightly packed RGBA rows. On failure it returns false and leaves no GL texture in t, so
// t.name alone tells whether the texture can be drawn.
bool Gles2Renderer::upload(Texture& t, const uint8_t* rgba, int width, int height,
                           const std::string& path) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width > largest || height > largest) {
        log::warnOnce("texture:" + path, "cannot load texture " + path + ": " +
                                             std::to_string(width) + " x " +
                                             std::to_string(height) + " is larger than the " +
                                             std::to_string(largest) + " pixels GL allows");
        return false;
    }
    // Clears errors left by earlier calls, so the one read after glTexImage2D belongs to this
    // upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Linear both ways, as the software renderer smooths what it scales; at 1:1 a linear
    // sample is the texel itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        // The name already exists even though its storage failed, so it has to be given back.
        glDeleteTextures(1, &t.name);
        t.name = 0;
        log::warnOnce("texture:" + path,
                      "cannot load texture " + path + ": GL error " + std::to_string(error));
        return false;
    }
    // Kept as floats because appendQuad divides texture coordinates by them.
    t.width = static_cast<float>(width);
    t.height = static_cast<float>(height);
    return true;
}

// Loads on first use and returns the slot even when loading failed, so callers must check its
// name. The reference lasts only until a later call enlarges textures_, which may move the slots.
const Gles2Renderer::Texture& Gles2Renderer::texture(TextureId id) {
    if (id >= textures_.size()) textures_.resize(id + 1u);
    Texture& t = textures_[id];
    if (t.tried) return t;
    // Marked before loading, so a missing or broken file is read and reported once rather than on
    // every frame.
    t.tried = true;
    const std::string& path = texturePath(id);
    // This one path names no file: its pixels are generated.
    if (path == kParticleDotTexture) {
        std::vector<uint8_t> dot = particleDotPixels();
        const int size = static_cast<int>(kParticleDotSize);
        upload(t, dot.data(), size, size, path);
        return t;
    }
    std::string error;
    std::optional<std::string> bytes = assets::readFile(path, &error);
    if (!bytes) {
        log::warnOnce("texture:" + path, "missing texture: " + path);
        return t;
    }
    std::optional<DecodedImage> image = decodePng(*bytes, &error);
    if (!image) {
        log::warnOnce("texture:" + path, "cannot decode texture " + path + ": " + error);
        return t;
    }
    upload(t, image->rgba.data(), image->width, image->height, path);
    return t;
}

// Also clears the tried mark, so the texture is loaded again if a later quad uses it. Ids that
// never had a slot are ignored.
void Gles2Renderer::release(TextureId id) {
    if (id >= textures_.size()) return;
    Texture& t = textures_[id];
    if (t.name) glDeleteTextures(1, &t.name);
    t = Texture();
}

bool Gles2Renderer::clipToPixels(const Rect& design, int out[4]) const {
    PixelRect r = tdm::clipToPixels(design, width_, height_);
    // The scissor counts its rows from the bottom.
    out[0] = r.x;
    // On a surface 960 high, a rectangle at y = 100 with height 200 ends at 300 from the top, so
    // its scissor starts at 960 - 300 = 660.
    out[1] = height_ - (r.y + r.height);
    out[2] = r.width;
    out[3] = r.height;
    return !r.empty();
}

// Texture coordinates arrive in texels and leave as fractions: u = 32 on a texture 128 wide
// becomes 0.25. Solid quads pass 1 for both sizes.
void Gles2Renderer::appendQuad(const Vertex (&corners)[4], Color4B color, float texW, float texH) {
    for (const Vertex& c : corners)
        vertices_.push_back(
            {c.x, c.y, c.u / texW, c.v / texH, {color.r, color.g, color.b, color.a}});
}

// Call it right after appendQuad, because it takes the last four vertices as its quad: with 12
// vertices stored, that is quad 2. Only the newest batch can grow, which keeps the painting order,
// so textures A, A, B, A make three batches.
void Gles2Renderer::addToBatch(TextureId texture, BlendMode blend, uint16_t clip, bool smooth) {
    auto quad = static_cast<uint32_t>(vertices_.size() / 4 - 1);
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.blend == blend && last.clip == clip &&
            last.smooth == smooth) {
            ++last.quads;
            return;
        }
    }
    batches_.push_back({texture, blend, clip, smooth, quad, 1});
}

void Gles2Renderer::uploadVertices() {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(GlVertex));
    // 1,000 vertices reserve room for 1,500, and 100 reserve the minimum of 1,024. Passing null
    // allocates without filling; the copy below brings in the data.
    if (vertices_.size() > vertexCapacity_) {
        // Grows by half again, so a scene that gets busier does not remake it every frame.
        vertexCapacity_ = std::max<size_t>(vertices_.size() + vertices_.size() / 2, 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_ * sizeof(GlVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());

    // Indices beyond one draw's worth are not needed, since longer batches reuse the same ones
    // from the start.
    size_t quads = std::min(vertices_.size() / 4, kQuadsPerDraw);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (quads > indexQuads_) {
        // The same two triangles a quad for every quad: made once, for the most quads seen.
        indexQuads_ = std::min(std::max(quads + quads / 2, size_t{256}), kQuadsPerDraw);
        std::vector<uint16_t> indices(indexQuads_ * 6);
        for (size_t q = 0; q < indexQuads_; ++q) {
            // The largest base is 16,383 * 4 = 65,532, whose last corner is 65,535, the highest
            // value 16 bits hold. Quad 1 gets the indices 4, 5, 6, 6, 5, 7.
            auto base = static_cast<uint16_t>(q * 4);
            // Corners 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right.
            const uint16_t quad[6] = {base,
                                      static_cast<uint16_t>(base + 1),
                                      static_cast<uint16_t>(base + 2),
                                      static_cast<uint16_t>(base + 2),
                                      static_cast<uint16_t>(base + 1),
                                      static_cast<uint16_t>(base + 3)};
            std::copy(std::begin(quad), std::end(quad), &indices[q * 6]);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
}

// Relies on render() having bound both buffers and the program, and on texture() having made a
// slot for each batched id.
void Gles2Renderer::draw(const Batch& b, const DrawList& list) {
    int r[4];
    // Clip 0 stands for no clipping, so the scissor is turned off for it.
    if (b.clip != 0 && b.clip < list.clips.size() && clipToPixels(list.clips[b.clip], r)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(r[0], r[1], r[2], r[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    setBlend(b.blend);
    Texture* t = b.texture ? &textures_[b.texture] : nullptr;
    glBindTexture(GL_TEXTURE_2D, t ? t->name : white_);
    // GL stores the filter in the texture object, so it is changed only when it differs from the
    // last one used. The white texel is one colour throughout and needs no switching.
    if (t && t->smooth != b.smooth) {
        GLint filter = b.smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        t->smooth = b.smooth;
    }
    const auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    // A batch of 40,000 quads goes out as 16,384, 16,384 and 7,232.
    for (uint32_t done = 0; done < b.quads;) {
        auto count = static_cast<uint32_t>(std::min<size_t>(b.quads - done, kQuadsPerDraw));
        // Each part starts its vertices where its indices start: at 0.
        size_t first = static_cast<size_t>(b.firstQuad + done) * 4 * sizeof(GlVertex);
        auto at = [&](size_t offset) { return reinterpret_cast<const void*>(first + offset); };
        glVertexAttribPointer(static_cast<GLuint>(position_), 2, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GlVertex, x)));
        glVertexAttribPointer(static_cast<GLuint>(uv_), 2, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GlVertex, u)));
        // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(static_cast<GLuint>(color_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(offsetof(GlVertex, color)));
        // With an index buffer bound, the null pointer means offset 0 in it.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
        done += count;
    }
}

void Gles2Renderer::render(const DrawList& list) {
    drawCalls_ = 0;
    // Runs before any quad is looked at, so textures released here are gone before this frame's
    // loading begins.
    lifetime_.startFrame(list.scene, [this](TextureId id) { release(id); });

    // The host may have left any state behind: everything this depends on is set each frame.
    glViewport(0, 0, width_, height_);
    // The scissor and the colour mask also limit glClear, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The surface has been cleared by now, so a failed program shows black instead of the previous
    // frame.
    if (!makeGlObjects()) return;

    vertices_.clear();
    batches_.clear();
    for (const DrawQuad& q : list.quads) {
        if (!quadShows(list, q, width_, height_)) continue;
        float texW = 1, texH = 1;
        if (q.texture != 0) {
            const Texture& t = texture(q.texture);
            // Skipping before anything is appended keeps vertices and batches in step.
            if (!t.name) continue;
            lifetime_.used(q.texture);
            // The sizes are copied out, since the slot may move when a later texture is loaded.
            texW = t.width;
            texH = t.height;
        }
        bool smooth = q.texture == 0 || landsUpright(q, width_, height_);
        // These two calls belong together: the second finds its quad by counting the vertices
        // added by the first.
        appendQuad(q.v, q.color, texW, texH);
        addToBatch(q.texture, q.blend, q.clip, smooth);
    }
    if (list.fade > 0) {
        // The fade is one more quad, black over the whole design space.
        const Vertex screen[4] = {{0, 0, 0, 0},
                                  {kDesignWidth, 0, 0, 0},
                                  {0, kDesignHeight, 0, 0},
                                  {kDesignWidth, kDesignHeight, 0, 0}};
        // Added last and without a clip, so it covers everything drawn before it; list.fade is its
        // alpha.
        appendQuad(screen, {0, 0, 0, list.fade}, 1, 1);
        addToBatch(0, BlendMode::Alpha, 0, true);
    }
    if (batches_.empty()) return;

    glUseProgram(program_);
    // The third value is the design height, which the vertex shader uses to count from the top.
    glUniform4f(projection_, scaleX_, scaleY_, kDesignHeight, 0);
    glUniform2f(surface_, static_cast<float>(width_), static_cast<float>(height_));
    // Points the sampler at texture unit 0, the unit made active next, where draw() binds its
    // textures.
    glUniform1i(sampler_, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Leaves the vertex and index buffers bound, which the pointers and draw calls below depend
    // on.
    uploadVertices();
    glEnableVertexAttribArray(static_cast<GLuint>(position_));
    glEnableVertexAttribArray(static_cast<GLuint>(uv_));
    glEnableVertexAttribArray(static_cast<GLuint>(color_));
    for (const Batch& b : batches_) draw(b, list);
    // The last batch may have left its scissor on, which would clip whatever is drawn or cleared
    // after this.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace tdm::gles2
