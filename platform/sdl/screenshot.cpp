/*
 * Draws frames into memory and moves images between RGBA pixels and PNG files. A SoftwareCanvas
 * stacks an SdlRenderer on an SDL software renderer on a surface, and image copies that surface
 * out. Saving runs from encodePng, which builds the whole PNG in memory, to writeFileAtomically,
 * so the disk is touched only after encoding has succeeded. readPng goes the other way, and
 * compareImages measures how far two images differ. The functions that can fail put the reason in
 * *error when the caller passes one.
 */
#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/director.h"

namespace tdm::sdl {
namespace {

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// A path in a message, with the bytes a terminal would hide made visible.
std::string shownPath(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there and get escaped as control characters. A NUL comes out as \x00.
        if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Copies any surface into RGBA bytes, converting the format when it is not RGBA already.
RgbaImage toRgba(SDL_Surface* surface) {
    // Returned as it is, with width 0, when the conversion fails; savePng and readPng test for
    // that and take the reason from SDL_GetError.
    RgbaImage image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Row by row, because a surface's pitch may be more than width * 4 and the padding must not
    // get into the packed vector.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &image.rgba[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

SoftwareCanvas::SoftwareCanvas(int width, int height) {
    // pixel counts on the 4 bytes a pixel of this format.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                 " surface: " + SDL_GetError();
        // renderer_ stays null on either early return, which makes ok() false and render do
        // nothing.
        return;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_);
}

SoftwareCanvas::~SoftwareCanvas() {
    renderer_.reset();  // its textures belong to sdl_
    // The software renderer draws into surface_, so it has to go first.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::render(const DrawList& list) {
    if (!renderer_) return;
    renderer_->render(list);
    // The software renderer queues its commands; presenting runs them into the surface.
    SDL_RenderPresent(sdl_);
}

int SoftwareCanvas::width() const {
    return surface_ ? surface_->w : 0;
}

int SoftwareCanvas::height() const {
    return surface_ ? surface_->h : 0;
}

Color4B SoftwareCanvas::pixel(int x, int y) const {
    // A point off the canvas, or a canvas without a surface, reads as transparent black.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    uint32_t value;
    // Copied as one 32-bit number in the machine's order, the form in which SDL_GetRGBA takes a
    // packed pixel.
    std::memcpy(&value,
                static_cast<const uint8_t*>(surface_->pixels) +
                    static_cast<size_t>(y) * surface_->pitch + static_cast<size_t>(x) * 4,
                sizeof value);
    Color4B c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

RgbaImage SoftwareCanvas::image() const {
    return surface_ ? toRgba(surface_) : RgbaImage{};
}

bool SoftwareCanvas::savePng(const std::filesystem::path& out, std::string* error) const {
    if (!surface_) return fail(error, error_);
    RgbaImage pixels = image();
    if (pixels.width == 0)
        return fail(error, std::string("cannot read the canvas: ") + SDL_GetError());
    return writePng(pixels, out, error);
}

bool renderToPng(const DrawList& list, const std::filesystem::path& out, std::string* error) {
    // The canvas lives for this one call, and its texture cache with it, so each call loads its
    // textures anew.
    SoftwareCanvas canvas(static_cast<int>(Director::kDesignSize.width),
                          static_cast<int>(Director::kDesignSize.height));
    if (!canvas.ok()) return fail(error, canvas.error());
    canvas.render(list);
    return canvas.savePng(out, error);
}

namespace {

// An SDL stream that appends what is written to a string: the encoder never touches the disk,
// so a failed write cannot hide inside it.
SDL_RWops* stringWriter(std::string* bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Only the pointer is kept, so the string must outlive the stream. The callbacks capture
    // nothing, as SDL takes plain function pointers, and find the string here.
    rw->hidden.unknown.data1 = bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is needed; the writer never goes back.
        auto size =
            static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Writing only appends, so the current position and the end are the same: the size so far.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
        return SDL_SetError("cannot seek in a PNG being written");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL counts in objects of `size` bytes, not in bytes.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        // Frees the stream alone; the string belongs to the caller.
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

std::string encodePng(const RgbaImage& image, std::string* error) {
    // The size must match exactly, since SDL will read width * height * 4 bytes from the bare
    // pointer: 24 for a 2 x 3 image.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        fail(error, "empty image");
        return {};
    }
    // The surface borrows the image's pixels without copying them. The const_cast is there because
    // SDL takes a mutable pointer; saving only reads them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        fail(error, std::string("cannot wrap the pixels: ") + SDL_GetError());
        return {};
    }
    std::string bytes;
    SDL_RWops* rw = stringWriter(&bytes);
    // The 1 hands rw over to be closed by the save, so it is not freed here.
    bool ok = rw && IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!ok || bytes.empty()) {
        fail(error, std::string("cannot encode the PNG: ") + IMG_GetError());
        return {};
    }
    return bytes;
}

bool writePng(const RgbaImage& image, const std::filesystem::path& out, std::string* error) {
    std::string bytes = encodePng(image, error);
    // An empty string is how encodePng reports failure, and *error is already filled in.
    if (bytes.empty()) return false;
    return writeFileAtomically(out, bytes, error);
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error) {
    const std::string& name = file.native();
    if (name.empty()) return fail(error, "no file name");
    if (name.find('\0') != std::string::npos)
        return fail(error, "the path holds a NUL byte: " + shownPath(name));
    auto problem = [&](const char* what) {
        return fail(error, std::string("cannot write ") + name + ": " + what);
    };
    struct stat st {};
    // A failed stat is not an error: the file may simply not exist yet, and a folder that cannot
    // be used shows up at mkstemp.
    if (::stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return problem("it is a folder");
        // Renaming over a device or a pipe would replace it; writing into it cannot be undone.
        if (!S_ISREG(st.st_mode)) return problem("it is not a regular file");
    }
    std::filesystem::path folder = file.parent_path();
    // For shots/a.png this is shots/.a.png.XXXXXX, for a bare a.png it is .a.png.XXXXXX. Staying
    // in the same folder keeps the rename within one file system, where it replaces the target in
    // a single step.
    std::string temp = (folder.empty() ? std::string() : folder.native() + "/") + "." +
                       file.filename().native() + ".XXXXXX";
    // Overwrites the X's in temp, so temp then holds the real name for the unlink and rename
    // below.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return problem(std::strerror(errno));
    // Takes the error code as an argument because close and unlink may change errno before the
    // message is made.
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        return problem(std::strerror(code));
    };
    // mkstemp makes the file for its owner alone; a picture is for everyone, as fopen makes it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // umask tells the old mask only while setting a new one, hence the pair of calls. A mask of
    // 022 gives 0644.
    if (::fchmod(fd, 0666 & ~mask) != 0) return abandon(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes; the loop goes on from done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would loop for ever, so it counts as an I/O error.
        if (n <= 0) return abandon(n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    // A full disk may only say so when the data goes out.
    if (::fsync(fd) != 0) return abandon(errno);
    // abandon is not used from here on: the descriptor must not be closed a second time.
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return problem(std::strerror(code));
    }
    // Until this succeeds the old file is untouched under its name.
    if (::rename(temp.c_str(), name.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return problem(std::strerror(code));
    }
    return true;
}

std::optional<RgbaImage> readPng(const std::filesystem::path& file, std::string* error) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        fail(error, "cannot read " + file.string() + ": " + IMG_GetError());
        return std::nullopt;
    }
    RgbaImage image = toRgba(s);
    SDL_FreeSurface(s);
    if (image.width == 0) {
        fail(error, "cannot convert " + file.string() + ": " + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    ImageDifference d;
    // Two empty images do not count as the same size, which also keeps the mean below from
    // dividing by zero.
    d.sameSize = a.width == b.width && a.height == b.height && !a.rgba.empty() &&
                 a.rgba.size() == b.rgba.size();
    if (!d.sameSize) return d;
    uint64_t total = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            int diff = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            worst = std::max(worst, diff);
            total += static_cast<uint64_t>(diff);
        }
        d.maxChannel = std::max(d.maxChannel, worst);
        // Counts pixels, not channels, and a difference equal to the tolerance passes: with
        // tolerance 2, differences of 1, 0 and 5 add one, while 2, 2 and 2 add none.
        if (worst > tolerance) ++d.pixelsOver;
    }
    // Four bytes a pixel, three of them colour: 8 bytes are 6 channels, so a total of 12 gives a
    // mean of 2.
    d.meanChannel = static_cast<double>(total) / (static_cast<double>(a.rgba.size()) / 4 * 3);
    return d;
}

}  // namespace tdm::sdl
