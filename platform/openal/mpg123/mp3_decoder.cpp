#include "platform/openal/mpg123/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/openal/wav_reader.h"

namespace tdm::openal {
namespace {

// Older libmpg123 releases (a phone may bundle one) need the library set up once per process.
void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// The file in memory, handed to libmpg123 through its reader callbacks so nothing is copied
// and a looping track can seek back to the start.
struct Memory {
    std::string bytes;
    std::size_t at = 0;
};

mpg123_ssize_t readMemory(void* handle, void* out, size_t count) {
    auto* m = static_cast<Memory*>(handle);
    const std::size_t n = std::min(count, m->bytes.size() - m->at);
    std::memcpy(out, m->bytes.data() + m->at, n);
    m->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* m = static_cast<Memory*>(handle);
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(m->at)
                                      : static_cast<off_t>(m->bytes.size());
    off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(m->bytes.size())) return -1;
    m->at = static_cast<std::size_t>(to);
    return to;
}

class Mp3Stream : public SoundStream {
public:
    explicit Mp3Stream(std::string bytes) : memory_{std::move(bytes)} {}
    ~Mp3Stream() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    bool open(std::string* error) {
        initOnce();
        int err = MPG123_OK;
        handle_ = mpg123_new(nullptr, &err);
        if (!handle_) return fail(error, mpg123_plain_strerror(err));
        // Quiet: a damaged file is reported once through the engine's log, not on stderr.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Every rate and channel layout, always as 16-bit signed samples.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(handle_, readMemory, seekMemory, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, &memory_) != MPG123_OK)
            return fail(error, mpg123_strerror(handle_));
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK)
            return fail(error, std::string("not an mp3 file (") + mpg123_strerror(handle_) + ")");
        if (channels < 1 || channels > 2 || rate <= 0) return fail(error, "unsupported mp3 layout");
        rate_ = static_cast<int>(rate);
        channels_ = channels;
        return true;
    }

    int channels() const override { return channels_; }
    int rate() const override { return rate_; }
    const std::string& error() const override { return error_; }

    bool rewind() override {
        // Opened afresh rather than sought back: after a seek some of the decoder's state from
        // where the sound ended lingers, and a damaged file played other samples the second
        // time round. Opening anew from memory costs next to nothing.
        mpg123_close(handle_);
        memory_.at = 0;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_open_handle(handle_, &memory_) != MPG123_OK ||
            mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) {
            error_ = mpg123_strerror(handle_);
            ended_ = true;
            return false;
        }
        ended_ = false;
        return true;
    }

    std::size_t read(std::span<int16_t> out) override {
        const auto ch = static_cast<std::size_t>(channels_);
        const std::size_t want = out.size() / ch * ch * sizeof(int16_t);
        std::size_t got = 0;
        while (!ended_ && got < want) {
            size_t done = 0;
            int r = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out.data()) + got,
                                want - got, &done);
            got += done;
            if (r == MPG123_OK) continue;
            if (r == MPG123_NEW_FORMAT) {
                // A layout change mid-file would need a new buffer format: end the sound there.
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                if (rate == rate_ && channels == channels_) continue;
                error_ = "mp3 changes its sample layout part-way";
            } else if (r != MPG123_DONE) {
                error_ = mpg123_strerror(handle_);
            }
            ended_ = true;
        }
        return got / (ch * sizeof(int16_t));
    }

private:
    bool fail(std::string* error, std::string why) {
        if (error) *error = std::move(why);
        return false;
    }

    Memory memory_;
    mpg123_handle* handle_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    bool ended_ = false;
    std::string error_;
};

}  // namespace

std::unique_ptr<SoundStream> openMp3(std::string bytes, std::string* error) {
    auto stream = std::make_unique<Mp3Stream>(std::move(bytes));
    if (!stream->open(error)) return nullptr;
    return stream;
}

std::unique_ptr<SoundStream> NativeDecoder::open(std::string bytes, std::string* error) {
    if (looksLikeWav(bytes)) return openWav(std::move(bytes), error);
    return openMp3(std::move(bytes), error);
}

}  // namespace tdm::openal
