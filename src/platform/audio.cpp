/*
 * Works out how long a sound file lasts from its headers, and uses that length to simulate
 * playback against a supplied clock. Loading probes the file and keeps only its path and duration;
 * playing stamps start and end times on a channel. Nothing runs in the background: whether a
 * channel plays, and how loud, is computed from those times whenever it is asked. The table of
 * playing channels and the stream binding in channels_ describe the same state, so play,
 * playStream and stop update both.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/table-store.h"

namespace grimtrail {

namespace {

uint32_t le32(const unsigned char* p) {
    // Each byte is widened before the shift, since a top byte of 128 or more shifted by 24 would
    // overflow a signed int. The bytes 44 AC 00 00 (hex) give 44100.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail. Case matters in the comparison.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// RIFF/WAVE: the "fmt " chunk gives the bytes per second, the "data" chunk the length.
double wavDurationMs(const std::string& bytes, bool& ok, std::string& error) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    ok = false;
    // The length is tested before either tag is compared, so a short file is never read past its
    // end.
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return -1;
    }
    uint32_t byteRate = 0;
    size_t pos = 12;
    // Walks the chunks, each an eight-byte header (tag, then size) followed by its body. Chunks
    // other than the two wanted are stepped over, and so is a "fmt " chunk too short to hold its
    // 16 basic bytes.
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = le32(b + pos + 4);
        const size_t body = pos + 8;
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            // Of the format tags, 1 is integer PCM, 3 is floating point and 0xFFFE is the
            // extensible form. Bytes per second give a true length only for uncompressed samples.
            if (le16(b + body) != 1 && le16(b + body) != 0xFFFE && le16(b + body) != 3) {
                error = "WAV file in a compressed format";
                return -1;
            }
            byteRate = le32(b + body + 8);
        } else if (std::memcmp(b + pos, "data", 4) == 0) {
            // Data ahead of a usable format cannot be timed, and a zero rate would be a division
            // by zero below; both end in the error after the loop.
            if (byteRate == 0) break;
            // A truncated file plays what it holds.
            const size_t held = std::min<size_t>(size, bytes.size() - body);
            ok = true;
            // For example, 88200 bytes held at 176400 bytes per second last 500 ms.
            return 1000.0 * static_cast<double>(held) / byteRate;
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size: a chunk of
        // 5 bytes moves the position on by 6.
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
    // Byte 26 of an Ogg page header counts the entries of the segment table, which starts at byte
    // 27. The first packet follows that table, so with one segment it starts at byte 28.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    // The 16 bytes cover the packet type, "vorbis", a four-byte version, the channel count and the
    // four-byte sample rate, which is why the rate is read at offset 12.
    if (bytes.size() < packet + 16 || b[packet] != 1 ||
        std::memcmp(b + packet + 1, "vorbis", 6) != 0) {
        error = "Ogg file without a Vorbis stream";
        return -1;
    }
    const uint32_t rate = le32(b + packet + 12);
    // In a file of a single page this finds the first page again, which then supplies the length
    // too.
    const size_t last = bytes.rfind("OggS");
    if (rate == 0 || last == std::string::npos || last + 14 > bytes.size()) {
        error = "Ogg Vorbis file without a length";
        return -1;
    }
    uint64_t granule = 0;
    // The granule position is eight bytes, lowest first, at offset 6 of the page; going from the
    // highest byte down builds the value. A granule of 88200 at 44100 Hz gives 2000 ms.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | b[last + 6 + static_cast<size_t>(i)];
    ok = true;
    return 1000.0 * static_cast<double>(granule) / rate;
}

// The base constructors are protected; these subclasses only make them public, which
// std::make_shared needs.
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
    // Accepted with an unknown length: the negative duration later makes the channel play until it
    // is stopped.
    ok = true;
    return -1;
}

double probeSoundDurationMs(const std::string& path, bool& ok, std::string& error) {
    ok = false;
    // Through the store's reader: a pipe under a sound's name cannot stall the start, and a
    // runaway file is refused instead of read whole.
    std::string why;
    // Only a WAV or Ogg file's length is read from it; any other (an MP3 track, megabytes, probed
    // at every level of a game) only has to hold something.
    const bool measured = endsWith(path, ".wav") || endsWith(path, ".ogg");
    // This choice must name the same extensions as soundDurationMs, or a header parser would be
    // handed only the head of the file.
    const auto bytes = measured ? readTextFile(path, kMaxSoundFileBytes, &why)
                                : readFileHead(path, kMaxSoundFileBytes, 1, &why);
    if (!bytes) {
        error = "cannot open the file" + (why.empty() ? std::string() : ": " + why);
        return -1;
    }
    return soundDurationMs(*bytes, path, ok, error);
}

NullAudio::NullAudio(std::function<double()> nowMs) : nowMs_(std::move(nowMs)) {}

// A sound or stream of the length its file's headers give; nullptr, with the reason kept, when
// the file is not one the backend could play.
template <class Loaded>
std::shared_ptr<Loaded> NullAudio::probed(const std::string& path) {
    bool ok = false;
    std::string error;
    const double ms = probeSoundDurationMs(path, ok, error);
    if (!ok) {
        // A later success does not erase this text, so lastError() tells something about a load
        // only when that load returned nullptr.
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

// Resets what plays and its timing only. The volume and the stream binding live in channels_, so
// callers must release the binding themselves.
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
    // A 500 ms sound with 2 repeats started at 1000 ends at 1000 + 500 * 3 = 2500. An unknown
    // length or endless looping gives -1, no end.
    c.endMs = lengthMs < 0 || options.loops < 0 ? -1 : now + lengthMs * (options.loops + 1);
    c.fadeInMs = std::max(0.0, options.fadeInMs);
    c.fadeOutStartMs = -1;
    c.fadeOutEndMs = -1;
}

void NullAudio::record(Played played) {
    if (history_.size() == HISTORY_LIMIT) history_.pop_front();
    history_.push_back(std::move(played));
    ++playCount_;
}

int NullAudio::play(const SoundHandle& sound, const PlayOptions& options) {
    if (!sound) return 0;
    const int channel =
        channels_.pick(options.channel, [this](int ch) { return isChannelPlaying(ch); });
    if (channel == 0) return 0;
    // Only a named channel can be the stream's, as the automatic pick skips it. Were the binding
    // kept, the next playStream would clear this sound as if it were the old stream.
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
    // The old stream may sit on another channel, and may have ended already while still bound;
    // either way its channel is emptied before the binding moves.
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

bool NullAudio::isChannelPlaying(int channel) const {
    if (!validChannel(channel)) return false;
    const Channel& c = at(channel);
    // A finished channel keeps its handle until something clears it, so a handle alone does not
    // mean that it plays; the times below decide.
    if (!c.sound && !c.stream) return false;
    const double now = nowMs_();
    if (c.endMs >= 0 && now >= c.endMs) return false;
    if (c.fadeOutEndMs >= 0 && now >= c.fadeOutEndMs) return false;
    return true;
}

std::string NullAudio::playingOn(int channel) const {
    if (!isChannelPlaying(channel)) return {};
    const Channel& c = at(channel);
    // A playing channel holds exactly one of the two, because both play methods clear it before
    // storing theirs.
    return c.sound ? c.sound->path() : c.stream->path();
}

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
    if (!isChannelPlaying(channel)) return;
    if (ms <= 0) {
        stop(channel);
        return;
    }
    Channel& c = at(channel);
    const double now = nowMs_();
    // If a fade ends at 1500, asking at 1200 for 500 ms more (1700) changes nothing.
    if (c.fadeOutEndMs >= 0 && c.fadeOutEndMs <= now + ms) return;  // a shorter fade runs
    c.fadeOutStartMs = now;
    c.fadeOutEndMs = now + ms;
}

double NullAudio::audibleVolume(int channel) const {
    if (!isChannelPlaying(channel)) return 0.0;
    const Channel& c = at(channel);
    const double now = nowMs_();
    double level = getVolume(channel);
    // The fades multiply: at volume 0.8, a quarter of the way through a fade-in gives 0.2, and a
    // fade-out that is half over at that moment makes it 0.1.
    if (c.fadeInMs > 0 && now < c.startMs + c.fadeInMs) level *= (now - c.startMs) / c.fadeInMs;
    if (c.fadeOutStartMs >= 0)
        level *= (c.fadeOutEndMs - now) / (c.fadeOutEndMs - c.fadeOutStartMs);
    return std::clamp(level, 0.0, 1.0);
}

}  // namespace grimtrail
