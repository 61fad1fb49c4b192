/*
 * Works out a sound file's length from its headers, looks for damage in it, and keeps a table of
 * channels in place of a mixer. A load goes through probeSoundDurationMs, which chooses the parser
 * by extension, and wraps path and length in a handle; play and playStream put that handle on a
 * channel with an end time taken from the clock. Nothing runs in the background: queries compare
 * the stored times with the clock when asked. The stream's channel number is kept apart from the
 * channel table, in channels_, so code that empties or takes over that channel must update both.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/table-store.h"

namespace grimtrail {

namespace {

// Each byte is widened before its shift, so the top one cannot run into the sign bit of an int.
// The bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Case counts: ".WAV" does not match ".wav", so such a file is treated as one of another format.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// RIFF/WAVE: the "fmt " chunk gives the bytes per second, the "data" chunk the length.
// `declaredMs`, when given, gets the length the data chunk declares.
double wavDurationMs(const std::string& bytes, bool& ok, std::string& error,
                     double* declaredMs = nullptr) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    ok = false;
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return -1;
    }
    uint32_t byteRate = 0;
    size_t pos = 12;
    // Walks the chunks in file order; eight bytes must remain for a chunk's name and size. This
    // also keeps body within the file, so the subtraction for held cannot wrap.
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = le32(b + pos + 4);
        const size_t body = pos + 8;
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            // The accepted format tags are 1 for PCM, 3 for float samples and 0xFFFE for the
            // extensible form.
            if (le16(b + body) != 1 && le16(b + body) != 0xFFFE && le16(b + body) != 3) {
                error = "WAV file in a compressed format";
                return -1;
            }
            byteRate = le32(b + body + 8);
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            // A data chunk met before a usable "fmt " chunk has no rate to divide by, so the walk
            // ends in the error below.
            if (byteRate == 0) break;
            // A truncated file plays what it holds.
            const size_t held = std::min<size_t>(size, bytes.size() - body);
            ok = true;
            if (declaredMs) *declaredMs = 1000.0 * static_cast<double>(size) / byteRate;
            // At 176400 bytes per second, a chunk declaring 88200 bytes of which 44100 are held
            // declares 500 ms and returns 250.
            return 1000.0 * static_cast<double>(held) / byteRate;
        }
        // Chunks are padded to an even length: one of 5 bytes is followed by a pad byte, so 6 are
        // skipped.
        pos = body + size + (size & 1);
    }
    error = "WAV file without format or data";
    return -1;
}

// Ogg Vorbis: the sample rate from the identification header on the first page, the number of
// samples from the granule position of the last page.
double oggDurationMs(const std::string& bytes, bool& ok, std::string& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    ok = false;
    if (bytes.size() < 28 || std::memcmp(b, "OggS", 4) != 0) {
        error = "not an Ogg file";
        return -1;
    }
    // A page header is 27 bytes plus a table with one byte per segment, whose count is at offset
    // 26; the first packet starts right after it.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (bytes.size() < packet + 16 || b[packet] != 1 ||
        std::memcmp(b + packet + 1, "vorbis", 6) != 0) {
        error = "Ogg file without a Vorbis stream";
        return -1;
    }
    // The rate follows the packet type (1 byte), "vorbis" (6), the version (4) and the channel
    // count (1), hence offset 12.
    const uint32_t rate = le32(b + packet + 12);
    const size_t last = bytes.rfind("OggS");
    if (rate == 0 || last == std::string::npos || last + 14 > bytes.size()) {
        error = "Ogg Vorbis file without a length";
        return -1;
    }
    // The position is eight little-endian bytes at offset 6 of the page, so the loop starts from
    // the highest. A value of 441000 at 44100 Hz gives 10000 ms.
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | b[last + 6 + static_cast<size_t>(i)];
    ok = true;
    return 1000.0 * static_cast<double>(granule) / rate;
}

// The length in bytes of the MPEG audio frame whose header starts at b (4 bytes), 0 when these
// are no frame header.
size_t mpegFrameBytes(const unsigned char* b) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return 0;
    const int version = (b[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (b[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int rateIndex = b[2] >> 4, srIndex = (b[2] >> 2) & 3, padding = (b[2] >> 1) & 1;
    // Refuses the reserved values and the free-format rate (index 0), whose frame length cannot be
    // worked out from the header. The lookups and the division below rely on this: it keeps the
    // indexes inside the tables and both rates above zero.
    if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) return 0;
    static const int kRates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // 2, II and III
    };
    static const int kSampleRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const long bitrate = kRates[table][rateIndex] * 1000L;
    const long sampleRate = kSampleRates[srIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3) return static_cast<size_t>((12 * bitrate / sampleRate + padding) * 4);
    const long perFrame = layer == 1 && !mpeg1 ? 72 : 144;
    // MPEG 1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418
    // with padding.
    return static_cast<size_t>(perFrame * bitrate / sampleRate + padding);
}

// Steps from frame to frame by the length each header gives and counts the bytes that belong to
// none. A cut tag or last frame is reported ahead of stray bytes.
std::string mp3Damage(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t at = 0;
    // An ID3v2 tag in front: its size is four 7-bit bytes, a footer adds ten.
    if (size >= 10 && std::memcmp(b, "ID3", 3) == 0) {
        // Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the frames start at 267, counting the
        // ten-byte tag header.
        at = 10 + (size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 |
                   size_t(b[8] & 0x7F) << 7 | size_t(b[9] & 0x7F));
        if (b[5] & 0x10) at += 10;
        if (at > size) return "cut short in its tag";
    }
    // An ID3v1 tag at the end.
    size_t end = size;
    if (end - at >= 128 && std::memcmp(b + end - 128, "TAG", 3) == 0) end -= 128;
    size_t frames = 0, stray = 0;
    // at never passes end, since a frame is stepped over only when it fits; the unsigned
    // difference therefore cannot wrap.
    while (end - at >= 4) {
        const size_t length = mpegFrameBytes(b + at);
        if (length == 0) {
            // Moves on a single byte to find the next header, so each byte skipped is counted
            // once.
            ++stray;
            ++at;
            continue;
        }
        if (end - at < length) {
            // Without one whole frame before it, a cut frame does not count, and the answer is
            // that the file holds no MP3 frames.
            if (frames == 0) break;
            return "cut short in its last frame";
        }
        ++frames;
        at += length;
    }
    stray += end - at;
    if (frames == 0) return "holds no MP3 frames";
    if (stray > 0) return std::to_string(stray) + " bytes between its frames are no MP3 data";
    return "";
}

// Sound's constructor is protected; this public one is what lets make_shared build the object.
class NullSound : public Sound {
  public:
    NullSound(std::string path, double durationMs) : Sound(std::move(path), durationMs) {}
};

class NullStream : public MusicStream {
  public:
    NullStream(std::string path, double durationMs) : MusicStream(std::move(path), durationMs) {}
};

}  // namespace

double soundDurationMs(const std::string& bytes, const std::string& fileName, bool& ok,
                       std::string& error) {
    ok = false;
    if (endsWith(fileName, ".wav")) return wavDurationMs(bytes, ok, error);
    if (endsWith(fileName, ".ogg")) return oggDurationMs(bytes, ok, error);
    if (bytes.empty()) {
        error = "empty file";
        return -1;
    }
    // An unmeasured format passes as long as it is not empty, with -1 for a length that is not
    // known.
    ok = true;
    return -1;
}

std::string soundDamage(const std::string& bytes, const std::string& fileName) {
    if (endsWith(fileName, ".mp3")) return mp3Damage(bytes);
    if (!endsWith(fileName, ".wav")) return "";
    bool ok = false;
    std::string error;
    double declared = 0;
    const double held = wavDurationMs(bytes, ok, error, &declared);
    // An unreadable WAV gives no damage text, since soundDurationMs already reports it as an
    // error. With 250 of 500 ms held, the text is "cut short: holds 250 of 500 ms".
    if (!ok || held >= declared) return "";
    return "cut short: holds " + std::to_string(std::lround(held)) + " of " +
           std::to_string(std::lround(declared)) + " ms";
}

double probeSoundDurationMs(const std::string& path, bool& ok, std::string& error,
                            std::string* damage) {
    ok = false;
    // Through the store's reader: a pipe under a sound's name cannot stall the start, and a
    // runaway file is refused instead of read whole.
    std::string why;
    // Only a WAV or Ogg file's length is read from it; any other (an MP3 track, megabytes, probed
    // at every level of a game) only has to hold something.
    const bool measured = endsWith(path, ".wav") || endsWith(path, ".ogg");
    const auto bytes = measured ? readTextFile(path, kMaxSoundFileBytes, &why)
                                : readFileHead(path, kMaxSoundFileBytes, 1, &why);
    // On this path damage is left untouched, so the caller should pass in an empty string.
    if (!bytes) {
        error = "cannot open the file" + (why.empty() ? std::string() : ": " + why);
        return -1;
    }
    // Only what was read whole can be judged.
    if (damage) *damage = measured ? soundDamage(*bytes, path) : std::string();
    return soundDurationMs(*bytes, path, ok, error);
}

// The clock is called on every play and state query, so it must not be an empty function.
NullAudio::NullAudio(std::function<double()> nowMs) : nowMs_(std::move(nowMs)) {}

// A sound or stream of the length its file's headers give; nullptr, with the reason kept, when
// the file is not one the backend could play.
template <class Loaded>
std::shared_ptr<Loaded> NullAudio::probed(const std::string& path) {
    bool ok = false;
    std::string error, damage;
    const double ms = probeSoundDurationMs(path, ok, error, &damage);
    // Set on every load, failed ones included, so a warning from an earlier file does not linger.
    // The error text, by contrast, stays after a later success and means something only after a
    // nullptr.
    setWarning(damage);
    if (!ok) {
        setError(error);
        return nullptr;
    }
    return std::make_shared<Loaded>(path, ms);
}

SoundHandle NullAudio::loadSound(const std::string& path) {
    return probed<NullSound>(path);
}

StreamHandle NullAudio::loadStream(const std::string& path) {
    return probed<NullStream>(path);
}

// Lets go of the handles and resets the times, but leaves the stream binding to the caller.
// startMs may stay stale, because without a handle the channel counts as idle.
void NullAudio::clear(Channel& c) {
    c.sound.reset();
    c.stream.reset();
    c.endMs = -1;
    c.fadeInMs = 0;
    c.fadeOutStartMs = -1;
    c.fadeOutEndMs = -1;
}

void NullAudio::start(int channel, double lengthMs, const PlayOptions& options) {
    Channel& c = at(channel);
    const double now = nowMs_();
    c.startMs = now;
    // A 500 ms sound with loops 2 plays three times and ends 1500 ms from now. An unknown length
    // or a negative loops gives -1, which means until stopped.
    c.endMs = lengthMs < 0 || options.loops < 0 ? -1 : now + lengthMs * (options.loops + 1);
    c.fadeInMs = std::max(0.0, options.fadeInMs);
    c.fadeOutStartMs = -1;
    c.fadeOutEndMs = -1;
}

void NullAudio::record(Played played) {
    // The oldest entry goes before the new one is added, so the history never exceeds its limit,
    // while playCount_ keeps counting.
    if (history_.size() == HISTORY_LIMIT) history_.pop_front();
    history_.push_back(std::move(played));
    ++playCount_;
}

int NullAudio::play(const SoundHandle& sound, const PlayOptions& options) {
    if (!sound) return 0;
    const int channel =
        channels_.pick(options.channel, [this](int ch) { return isChannelPlaying(ch); });
    if (channel == 0) return 0;
    // True only when the caller named the stream's channel, since an automatic pick passes over
    // it. The effect replaces the music there, so the binding must go too.
    if (channels_.isStreamChannel(channel)) channels_.unbindStream();
    Channel& c = at(channel);
    clear(c);
    c.sound = sound;
    start(channel, sound->durationMs(), options);
    record({nowMs_(), channel, sound->path(), getVolume(channel), options.loops, options.fadeInMs});
    return channel;
}

int NullAudio::playStream(const StreamHandle& stream, const PlayOptions& options) {
    if (!stream || !validChannel(options.channel)) return 0;
    // Must come before bindStream, which overwrites the only record of where the old stream is;
    // otherwise two streams could count as playing.
    if (channels_.streamChannel() != 0) clear(at(channels_.streamChannel()));
    Channel& c = at(options.channel);
    clear(c);
    c.stream = stream;
    channels_.bindStream(options.channel);
    start(options.channel, stream->durationMs(), options);
    record({nowMs_(), options.channel, stream->path(), getVolume(options.channel), options.loops,
            options.fadeInMs});
    return options.channel;
}

// Decided from the clock alone: a channel whose time is up keeps its handle until it is cleared,
// yet counts as idle from the very millisecond it ends.
bool NullAudio::isChannelPlaying(int channel) const {
    if (!validChannel(channel)) return false;
    const Channel& c = at(channel);
    if (!c.sound && !c.stream) return false;
    const double now = nowMs_();
    if (c.endMs >= 0 && now >= c.endMs) return false;
    if (c.fadeOutEndMs >= 0 && now >= c.fadeOutEndMs) return false;
    return true;
}

std::string NullAudio::playingOn(int channel) const {
    if (!isChannelPlaying(channel)) return {};
    const Channel& c = at(channel);
    // A playing channel holds a sound or a stream, so when there is no sound the stream pointer is
    // set.
    return c.sound ? c.sound->path() : c.stream->path();
}

// Volumes and reservations are kept, whether one channel is stopped or all of them.
void NullAudio::stop(int channel) {
    if (channel == 0) {
        for (auto& c : playing_) clear(c);
        channels_.unbindStream();
    } else if (validChannel(channel)) {
        clear(at(channel));
        if (channels_.isStreamChannel(channel)) channels_.unbindStream();
    }
}

void NullAudio::fadeOut(int channel, double ms) {
    // Channel 0 also ends here, so unlike stop, a fade cannot be asked of all channels at once.
    if (!isChannelPlaying(channel)) return;
    // Besides stopping at once, this keeps every stored fade longer than zero, which audibleVolume
    // needs as it divides by that length.
    if (ms <= 0) {
        stop(channel);
        return;
    }
    Channel& c = at(channel);
    const double now = nowMs_();
    if (c.fadeOutEndMs >= 0 && c.fadeOutEndMs <= now + ms) return;  // a shorter fade runs
    c.fadeOutStartMs = now;
    c.fadeOutEndMs = now + ms;
}

double NullAudio::audibleVolume(int channel) const {
    if (!isChannelPlaying(channel)) return 0.0;
    const Channel& c = at(channel);
    const double now = nowMs_();
    double level = getVolume(channel);
    // Fades multiply: at volume 0.8, 250 ms into a 1000 ms fade-in gives 0.2, and being halfway
    // through a fade-out as well gives 0.1.
    if (c.fadeInMs > 0 && now < c.startMs + c.fadeInMs) level *= (now - c.startMs) / c.fadeInMs;
    if (c.fadeOutStartMs >= 0)
        level *= (c.fadeOutEndMs - now) / (c.fadeOutEndMs - c.fadeOutStartMs);
    // The clock was read once in isChannelPlaying and again here, so a fade may end in between;
    // the clamp turns the negative level into silence.
    return std::clamp(level, 0.0, 1.0);
}

}  // namespace grimtrail
