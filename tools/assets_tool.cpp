/*
 * Makes a placeholder asset pack from a manifest, as a folder or a zip archive, and checks an
 * existing pack against one. Making runs writePack, which draws or generates each asset and hands
 * it to a PackWriter; that counts failures and carries on, so one run reports them all. Checking
 * reads files through an Audit, which prints and counts findings while the check functions compare
 * contents with the manifest. The entry points return 0 for success, 1 for problems with the files
 * and 2 when the work could not start.
 */
#include "tools/assets_tool.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/resources/assets.h"
#include "engine/resources/bitmap_font.h"
#include "engine/resources/image.h"
#include "engine/resources/particle_config.h"
#include "engine/resources/source_detail.h"
#include "engine/resources/sprite_frames.h"
#include "tools/asset_writers.h"
#include "tools/canvas.h"
#include "tools/manifest.h"
#include "tools/placeholder_art.h"
#include "tools/tones.h"

namespace tdm::tools {
namespace fs = std::filesystem;

namespace {

// Pixels passed to packShelves as the gap between frames, so a scaled sprite does not show the
// edge of its neighbour.
constexpr int kAtlasPadding = 2;
// The engine refuses pictures with a side above this, so a taller atlas would never load.
constexpr int kMaxAtlasSide = 16384;
constexpr int kDotSize = 32;
// Where an app package keeps its art, and so where an archive we write keeps the pack.
constexpr const char* kPackFolder = "assets";

// Prints every parse error, then passes on what parseManifest gave. Callers treat an empty result
// as a reason to stop with 2.
std::optional<Manifest> readManifest(std::string_view text, std::ostream& err) {
    std::vector<std::string> errors;
    auto manifest = parseManifest(text, &errors);
    for (const std::string& e : errors) err << "manifest " << e << "\n";
    return manifest;
}

// Keeps the trailing slash, so folderOf plus fileNameOf gives back the path: "main/play.png"
// splits into "main/" and "play.png", and a bare "play.png" into "" and "play.png".
std::string folderOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string fileNameOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// ---------------------------------------------------------------------------------------------
// make

class PackWriter {
public:
    // Keeps a reference to the error stream, which must outlive the writer. Each call to text or
    // png raises exactly one of the two counters.
    PackWriter(const fs::path& dir, std::ostream& err) : dir_(dir), err_(err) {}

    void text(std::string_view assetPath, std::string_view bytes) {
        fs::path file = prepare(assetPath);
        if (file.empty()) return;
        // Binary mode matters because sound data comes through here too, and newline translation
        // would corrupt it. An existing file is replaced.
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing comes before the test because buffered bytes may reach the disk only now; a full
        // disk would otherwise go unnoticed. A failed open shows up in the same test.
        stream.close();
        if (!stream) return fail(assetPath, "cannot write the file");
        ++written_;
    }

    void png(std::string_view assetPath, const Canvas& canvas) {
        fs::path file = prepare(assetPath);
        if (file.empty()) return;
        std::string error;
        if (!savePng(canvas, file, &error)) return fail(assetPath, error);
        ++written_;
    }

    // Public so that makeSheet can record an asset it gives up on before any file is opened.
    void fail(std::string_view assetPath, std::string_view why) {
        err_ << "cannot write " << assetPath << ": " << why << "\n";
        ++failed_;
    }

    int written() const { return written_; }
    int failed() const { return failed_; }

private:
    // Reports its own failure and returns an empty path, so callers just return on one; reporting
    // again would count the asset twice.
    fs::path prepare(std::string_view assetPath) {
        fs::path file = dir_ / fs::path(std::string(assetPath));
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // The error code is tested rather than the return value, which is also false when the
        // folder already exists.
        if (ec) {
            fail(assetPath, "cannot make its folder: " + ec.message());
            return {};
        }
        return file;
    }

    fs::path dir_;
    std::ostream& err_;
    int written_ = 0, failed_ = 0;
};

// Font files quote their face and page names.
std::string unquoted(std::string text) {
    for (char& c : text)
        if (c == '"') c = '\'';
    return text;
}

// A file the generator adds beside an asset (a particle's dot, a font's page): named after the
// asset, moved aside if the manifest already uses that name for something else.
std::string companionPath(std::string_view assetPath, std::string_view suffix,
                          const std::set<std::string, std::less<>>& declared) {
    // Quotes are replaced in the name but not in the folder, since only the file name ends up
    // inside a font file.
    std::string base = folderOf(assetPath) + unquoted(shortName(assetPath)) + std::string(suffix);
    std::string candidate = base + ".png";
    // Numbering starts at 2: if "fx/smoke_dot.png" is declared, "fx/smoke_dot2.png" is tried next,
    // then 3. It ends because the declared set is finite.
    for (int n = 2; declared.count(candidate); ++n) candidate = base + std::to_string(n) + ".png";
    return candidate;
}

void makeSheet(const SheetEntry& sheet, PackWriter& writer) {
    // Sizes go in frame order, and the drawing loop relies on layout.rects[i] belonging to frame
    // i.
    std::vector<PixelSize> sizes;
    for (const FrameEntry& f : sheet.frames) sizes.push_back(f.size);
    AtlasLayout layout = packShelves(sizes, kAtlasPadding);
    // Tested before the Canvas is made, so an oversized atlas is never allocated. The sheet then
    // counts as one failure and neither of its files is written.
    if (layout.width > kMaxAtlasSide || layout.height > kMaxAtlasSide)
        return writer.fail(sheet.atlas, "its frames need a " + std::to_string(layout.width) + "x" +
                                            std::to_string(layout.height) +
                                            " atlas, larger than images may be");

    Canvas atlas(layout.width, layout.height);
    std::vector<PlacedFrame> placed;
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const FrameEntry& f = sheet.frames[i];
        const PixelRect& r = layout.rects[i];
        // The key joins plist path and frame name, so frames of the same name in two sheets still
        // have different keys.
        drawPlaceholder(atlas, r.x, r.y, r.width, r.height, sheet.plist + "#" + f.name,
                        shortName(f.name), f.role);
        placed.push_back({f.name, r});
    }
    writer.png(sheet.atlas, atlas);
    writer.text(sheet.plist,
                sheetPlist(placed, fileNameOf(sheet.atlas), {layout.width, layout.height}));
}

// ---------------------------------------------------------------------------------------------
// check

bool isWav(std::string_view b) {
    // Bytes 4 to 7 hold the RIFF chunk's length, which varies, so they are skipped.
    return b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE";
}
bool isMp3(std::string_view b) {
    // An mp3 may open with an ID3 tag or directly with a frame, whose first 11 bits are all set:
    // 0xff 0xfb passes, as 0xfb & 0xe0 is 0xe0. The casts are needed because plain char may be
    // signed, and 0xff would then compare as -1.
    if (b.size() >= 3 && b.substr(0, 3) == "ID3") return true;
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xff &&
           (static_cast<unsigned char>(b[1]) & 0xe0) == 0xe0;
}

std::string sizeText(float w, float h) {
    return std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h));
}

// Sizes read from files are floats, so both sides are compared as whole pixels: 79.6 matches a
// wanted 80.
bool sameSize(Size actual, PixelSize wanted) {
    return std::lround(actual.width) == wanted.width && std::lround(actual.height) == wanted.height;
}

// Collects the findings of one check, printing each as it is found. Missing and malformed findings
// make the check fail; notes do not. It keeps references to the pack and the stream, so both must
// outlive it.
class Audit {
public:
    Audit(const assets::Source& pack, std::ostream& out) : pack_(pack), out_(out) {}

    void missing(std::string_view what) {
        out_ << "missing: " << what << "\n";
        ++missing_;
    }
    void malformed(std::string_view path, std::string_view why) {
        out_ << "malformed: " << path << ": " << why << "\n";
        ++malformed_;
    }
    void note(std::string_view what) {
        out_ << "note: " << what << "\n";
        ++notes_;
    }

    // The bytes of a file in the pack, or nothing after reporting why not. `owner` names the
    // asset that refers to this file, for files found through another (textures, pages). Files
    // a pack names inside itself ("../shared/dot.png") are fine as long as they stay in the
    // pack, as the engine allows; one that leaves it, by its name or through a link, is never
    // opened. A read error or a file above the engine's cap is reported, and the audit goes on.
    std::optional<std::string> read(std::string_view path, std::string_view owner = {},
                                    std::size_t maxBytes = assets::kMaxFileBytes) {
        // Every status other than Ok prints one finding and falls through to the empty result, so
        // callers only need to return on nothing.
        assets::ReadResult r = pack_.read(path, maxBytes);
        switch (r.status) {
            case assets::Status::Ok:
                return std::move(r.bytes);
            case assets::Status::Outside:
                if (assets::detail::normalName(
                        path))  // a good name, but a link on the way leads out
                    malformed(path, "links outside the pack; not opened");
                else
                    malformed(owner.empty() ? path : owner,
                              "names '" + std::string(path) + "', which is outside the pack");
                break;
            case assets::Status::Missing:
                missing(owner.empty()
                            ? std::string(path)
                            : std::string(path) + " (named by " + std::string(owner) + ")");
                break;
            case assets::Status::Folder:
            case assets::Status::NotAFile:
                malformed(path, "not a file");
                break;
            case assets::Status::TooLarge:
            case assets::Status::Damaged:
                malformed(path, r.why);
                break;
        }
        return std::nullopt;
    }

    // Uses the text cap instead of the general file cap, for files that are parsed as a whole.
    std::optional<std::string> readText(std::string_view path) {
        return read(path, {}, assets::kMaxTextBytes);
    }

    // A picture's size, once its header and its pixels have both been read without error.
    std::optional<Size> readPng(std::string_view path, std::string_view owner = {}) {
        auto bytes = read(path, owner);
        if (!bytes) return std::nullopt;
        std::string error;
        // The header is read first, as it gives the size and a clearer message for a file that is
        // no PNG at all.
        auto size = pngSize(*bytes, &error);
        if (!size) {
            malformed(path, error.empty() ? "not a PNG image" : error);
            return std::nullopt;
        }
        // A good header over a cut-off or damaged body still fails to draw; decoding finds it.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 makes IMG_LoadTyped_RW close rw whether or not it succeeds, so it is not closed
        // here. SDL reads straight from bytes without copying, so bytes must live until decoding
        // ends.
        SDL_Surface* pixels = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
        if (!pixels) {
            malformed(path, std::string("cannot decode the pixels: ") + IMG_GetError());
            return std::nullopt;
        }
        // The pixels only served to prove that they decode.
        SDL_FreeSurface(pixels);
        return size;
    }

    // Asks without printing or counting, for files whose absence may be acceptable.
    bool exists(std::string_view path) const { return pack_.find(path) == assets::Status::Ok; }

    int missingCount() const { return missing_; }
    int malformedCount() const { return malformed_; }
    int noteCount() const { return notes_; }

private:
    const assets::Source& pack_;
    std::ostream& out_;
    int missing_ = 0, malformed_ = 0, notes_ = 0;
};

void checkImage(Audit& audit, const ImageEntry& image) {
    // An unreadable picture has been reported by readPng already. A wrong size is only a note,
    // since the picture can still be drawn.
    auto size = audit.readPng(image.path);
    if (size && !sameSize(*size, image.size))
        audit.note(
            image.path + " is " + sizeText(size->width, size->height) + ", manifest says " +
            sizeText(static_cast<float>(image.size.width), static_cast<float>(image.size.height)));
}

void checkSheet(Audit& audit, const SheetEntry& entry) {
    auto xml = audit.readText(entry.plist);
    if (!xml) return;
    std::string error;
    auto sheet = parseSpriteSheet(*xml, entry.plist, &error);
    if (!sheet) return audit.malformed(entry.plist, error.empty() ? "not a sprite sheet" : error);

    for (const FrameEntry& wanted : entry.frames) {
        const SpriteFrame* found = nullptr;
        // There is no break, so if a name occurs twice the last frame is compared. The pointer
        // refers into sheet->frames, which stays unchanged while it is used.
        for (const SpriteFrame& f : sheet->frames)
            if (f.name == wanted.name) found = &f;
        if (!found) {
            // Compares the size before trimming, because a packed frame may have lost its
            // transparent border. Frames in the sheet that the manifest does not list are not
            // reported.
            audit.missing(entry.plist + ": frame " + wanted.name);
        } else if (!sameSize(found->originalSize, wanted.size)) {
            audit.note(entry.plist + ": frame " + wanted.name + " is " +
                       sizeText(found->originalSize.width, found->originalSize.height) +
                       ", manifest says " +
                       sizeText(static_cast<float>(wanted.size.width),
                                static_cast<float>(wanted.size.height)));
        }
    }

    if (sheet->texture != entry.atlas)
        audit.note(entry.plist + " draws from " + sheet->texture + ", manifest says " +
                   entry.atlas);
    // Reads the texture the sheet names rather than the manifest's atlas, because the frame
    // rectangles refer to that one.
    auto textureSize = audit.readPng(sheet->texture, entry.plist);
    if (!textureSize) return;
    // A frame reaching past its texture draws garbage or nothing; report the first one.
    int outside = 0;
    std::string first;
    for (const SpriteFrame& f : sheet->frames) {
        // A rotated frame keeps its upright size but lies on its side in the texture, so the sides
        // are swapped: 40x100 takes up 100 across and 40 down.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        // Touching the far edge is fine: x 60 with width 40 fits a texture 100 wide.
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 ||
            f.rect.origin.x + w > textureSize->width || f.rect.origin.y + h > textureSize->height) {
            if (outside++ == 0) first = f.name;
        }
    }
    if (outside > 0)
        audit.malformed(entry.plist,
                        "frame " + first + " lies outside its " +
                            sizeText(textureSize->width, textureSize->height) + " texture" +
                            (outside > 1 ? " (and " + std::to_string(outside - 1) + " more)" : ""));
}

void checkParticle(Audit& audit, const ParticleEntry& entry) {
    auto xml = audit.readText(entry.path);
    if (!xml) return;
    std::string error;
    auto config = parseParticleConfig(*xml, entry.path, &error);
    if (!config) return audit.malformed(entry.path, error.empty() ? "not a particle file" : error);
    // Without a texture name there is no second file to check.
    if (config->texture.empty()) return;
    // A file that carries its picture inline still draws without the named one, as the engine does.
    bool inlinePicture = xml->find("textureImageData") != std::string::npos;
    // Only an absent picture is forgiven here; if the named file exists it is still read and must
    // decode.
    if (inlinePicture && !audit.exists(config->texture)) return;
    audit.readPng(config->texture, entry.path);
}

void checkFont(Audit& audit, const FileEntry& entry) {
    auto text = audit.readText(entry.path);
    if (!text) return;
    std::string error;
    auto font = parseBitmapFont(*text, entry.path, &error);
    if (!font) return audit.malformed(entry.path, error.empty() ? "not a bitmap font" : error);
    if (font->pages.empty()) return audit.malformed(entry.path, "names no page image");
    // Holds one entry for each page, empty when the page could not be read, so that a glyph's page
    // number still works as an index.
    std::vector<std::optional<Size>> pageSizes;
    for (const std::string& page : font->pages)
        pageSizes.push_back(audit.readPng(page, entry.path));
    int outside = 0;
    for (const auto& [id, g] : font->glyphs) {
        // Must come before the lookup, since the page number comes from the file and may be out of
        // range.
        if (g.page < 0 || g.page >= static_cast<int>(pageSizes.size())) {
            ++outside;
            continue;
        }
        const auto& size = pageSizes[static_cast<std::size_t>(g.page)];
        // Glyphs on an unreadable page are not counted, as the page has been reported already.
        if (size && (g.rect.origin.x < 0 || g.rect.origin.y < 0 ||
                     g.rect.origin.x + g.rect.size.width > size->width ||
                     g.rect.origin.y + g.rect.size.height > size->height))
            ++outside;
    }
    if (outside > 0)
        audit.malformed(entry.path, std::to_string(outside) +
                                        " characters lie outside their page or name no page");
}

void checkSound(Audit& audit, const FileEntry& entry) {
    auto bytes = audit.read(entry.path);
    if (!bytes) return;
    // An empty file can never play and fails the check, while unknown data only earns a note.
    if (bytes->empty()) return audit.malformed(entry.path, "empty file");
    // The game's audio decodes WAV and mp3, told apart by their content, not their name.
    if (!isWav(*bytes) && !isMp3(*bytes))
        audit.note(entry.path + " is not WAV or MP3 data, the two the game can play");
}

// Every file of the placeholder pack for `manifest`.
void writePack(const Manifest& manifest, PackWriter& writer) {
    // Filled completely before anything is written, so that a companion file also avoids assets
    // that come later in the manifest.
    std::set<std::string, std::less<>> declared;
    for (const auto& e : manifest.images) declared.insert(e.path);
    for (const auto& e : manifest.sheets) declared.insert({e.plist, e.atlas});
    for (const auto& e : manifest.particles) declared.insert(e.path);
    for (const auto* list : {&manifest.fonts, &manifest.sounds, &manifest.music})
        for (const auto& e : *list) declared.insert(e.path);

    for (const ImageEntry& image : manifest.images) {
        Canvas canvas(image.size.width, image.size.height);
        drawPlaceholder(canvas, 0, 0, image.size.width, image.size.height, image.path,
                        shortName(image.path), image.role);
        writer.png(image.path, canvas);
    }
    for (const SheetEntry& sheet : manifest.sheets) makeSheet(sheet, writer);
    // Drawn once and saved beside each particle file, under a name of its own.
    const Canvas dot = softDot(kDotSize);
    for (const ParticleEntry& particle : manifest.particles) {
        std::string texture = companionPath(particle.path, "_dot", declared);
        writer.png(texture, dot);
        // Particle files, like fonts, get the companion's bare file name, as the two sit in the
        // same folder.
        writer.text(particle.path, particlePlist(particle.style, fileNameOf(texture)));
    }
    for (const FileEntry& font : manifest.fonts) {
        std::string page = companionPath(font.path, "_0", declared);
        GeneratedFont generated = bitmapFont(unquoted(shortName(font.path)), fileNameOf(page));
        writer.png(page, generated.page);
        writer.text(font.path, generated.fnt);
    }
    for (const FileEntry& sound : manifest.sounds) writer.text(sound.path, toneWav(sound.path));
    for (const FileEntry& music : manifest.music) writer.text(music.path, musicLoopWav(music.path));
}

void reportMade(const Manifest& manifest, int written, const std::string& where,
                std::ostream& out) {
    // The file count exceeds the asset count because a sheet, a particle effect and a font each
    // make two files: 3 images, 1 sheet and 1 font give 7.
    out << "made " << written << " files in " << where << ": " << manifest.images.size()
        << " images, " << manifest.sheets.size() << " sheets (" << manifest.frameCount()
        << " frames), " << manifest.particles.size() << " particles, " << manifest.fonts.size()
        << " fonts, " << manifest.sounds.size() << " sounds, " << manifest.music.size()
        << " music\n";
}

// Packs every file below `folder` into a new zip archive, by name order and with one fixed
// time, so the same pack always gives the same bytes.
bool zipFolder(const fs::path& folder, const fs::path& file, std::string* why) {
    // Names are relative to the folder and use forward slashes, as zip wants. Only regular files
    // are listed, so empty folders leave no trace.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(folder).generic_string());
    // Directory iteration has no fixed order, so without the sort equal packs could give different
    // bytes.
    std::sort(names.begin(), names.end());

    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        // No archive handle exists yet, so the message has to come from the bare error code.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        *why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    constexpr time_t kPackTime = 1577836800;  // 2020-01-01
    for (const std::string& name : names) {
        // The source only remembers the file; libzip reads it during zip_close. The folder must
        // therefore stay untouched until this function returns.
        zip_source_t* source = zip_source_file(zip, (folder / name).c_str(), 0, -1);
        zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns the source only after a successful add, so after a failed one it
            // must be freed here.
            if (source) zip_source_free(source);
            *why = zip_strerror(zip);
            // Comes after the message is copied, since discarding frees the handle that holds it.
            zip_discard(zip);
            return false;
        }
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kPackTime, 0);
    }
    // All the reading and writing happens here, so this is where a full disk shows. A failed close
    // leaves the handle open, hence the discard.
    if (zip_close(zip) != 0) {
        *why = zip_strerror(zip);
        zip_discard(zip);
        return false;
    }
    return true;
}

}  // namespace

int assetsMake(std::string_view manifestText, const fs::path& dir, std::ostream& out,
               std::ostream& err) {
    auto manifest = readManifest(manifestText, err);
    if (!manifest) return 2;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The second test catches a path that exists as something other than a folder.
    if (ec || !fs::is_directory(dir)) {
        err << "cannot make the folder " << dir.string() << (ec ? ": " + ec.message() : "") << "\n";
        return 2;
    }
    PackWriter writer(dir, err);
    writePack(*manifest, writer);
    reportMade(*manifest, writer.written(), dir.string(), out);
    // Files that were written stay in place; only the exit code and the error lines tell that the
    // pack is incomplete.
    if (writer.failed() > 0) {
        err << writer.failed() << " files could not be written\n";
        return 1;
    }
    return 0;
}

int assetsMakeZip(std::string_view manifestText, const fs::path& file, std::ostream& out,
                  std::ostream& err) {
    auto manifest = readManifest(manifestText, err);
    if (!manifest) return 2;
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        err << "cannot write the archive " << file.string() << ": it is a folder\n";
        return 2;
    }
    // Made as loose files beside the archive first, then packed into a temporary archive that
    // is renamed into place: FILE is either a whole pack or left as it was.
    const fs::path work = fs::path(file.string() + ".making");
    const fs::path partial = fs::path(file.string() + ".partial");
    // Clears what an interrupted run may have left, which would otherwise end up in the archive.
    // Its error is not looked at, as the next call sets ec afresh.
    fs::remove_all(work, ec);
    fs::create_directories(work / kPackFolder, ec);
    if (ec) {
        err << "cannot make the folder " << work.string() << ": " << ec.message() << "\n";
        return 2;
    }
    PackWriter writer(work / kPackFolder, err);
    writePack(*manifest, writer);
    std::string why;
    // A single failed file skips the packing, so an incomplete pack never becomes an archive.
    bool packed = writer.failed() == 0 && zipFolder(work, partial, &why);
    if (packed) {
        // The partial file sits beside the target, so the rename stays on one file system and
        // replaces an old archive in one step on POSIX systems.
        fs::rename(partial, file, ec);
        // The message must be taken now, because the cleanup below reuses ec.
        if (ec) why = ec.message();
        packed = !ec;
    }
    // Runs on success and failure alike. After a successful rename the partial file is gone, and
    // removing a missing file is no error.
    fs::remove_all(work, ec);
    fs::remove(partial, ec);
    if (writer.failed() > 0) {
        err << writer.failed() << " files could not be written\n";
        return 1;
    }
    if (!packed) {
        err << "cannot write the archive " << file.string() << ": " << why << "\n";
        return 1;
    }
    reportMade(*manifest, writer.written(), file.string(), out);
    return 0;
}

int assetsCheck(std::string_view manifestText, const fs::path& dir, std::ostream& out,
                std::ostream& err) {
    auto manifest = readManifest(manifestText, err);
    if (!manifest) return 2;
    std::string why;
    std::unique_ptr<assets::Source> pack = assets::Source::open(dir, &why);
    std::error_code ec;
    if (!pack) {
        err << "cannot read the asset archive " << dir.string() << ": " << why << "\n";
        return 2;
    }
    // Stops a mistyped path with one message instead of a list of every asset as missing.
    if (!fs::is_directory(dir, ec) && !fs::is_regular_file(dir, ec)) {
        err << "no asset folder at " << dir.string() << "\n";
        return 2;
    }

    Audit audit(*pack, out);
    // Problems found while opening the pack count as malformed, under the pack's own path, so they
    // fail the check even if each asset reads well.
    for (const std::string& problem : pack->problems()) audit.malformed(dir.string(), problem);
    for (const ImageEntry& image : manifest->images) checkImage(audit, image);
    for (const SheetEntry& sheet : manifest->sheets) checkSheet(audit, sheet);
    for (const ParticleEntry& particle : manifest->particles) checkParticle(audit, particle);
    for (const FileEntry& font : manifest->fonts) checkFont(audit, font);
    for (const FileEntry& sound : manifest->sounds) checkSound(audit, sound);
    // Music gets the same content test as sounds.
    for (const FileEntry& music : manifest->music) checkSound(audit, music);

    out << "checked " << manifest->assetCount() << " assets: " << audit.missingCount()
        << " missing, " << audit.malformedCount() << " malformed, " << audit.noteCount()
        << " notes\n";
    // The sum is compared with 0 first, then picks the exit code; a pack with nothing but notes
    // returns 0.
    return audit.missingCount() + audit.malformedCount() > 0 ? 1 : 0;
}

}  // namespace tdm::tools
