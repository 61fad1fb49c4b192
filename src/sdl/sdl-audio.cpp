#include "sdl/sdl-audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/table-store.h"
#include "sdl/quiet-alsa.h"

namespace grimtrail {

namespace {

int mixVolume(double volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

class SdlSound : public Sound {
  public:
    SdlSound(std::string path, double durationMs, Mix_Chunk* chunk, std::shared_ptr<bool> open)
        : Sound(std::move(path), durationMs), chunk_(chunk), open_(std::move(open)) {}
    ~SdlSound() override {
        // Freeing a chunk also halts every channel that plays it.
        if (*open_) Mix_FreeChunk(chunk_);
    }
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    Mix_Chunk* chunk_;
    std::shared_ptr<bool> open_;
};

class SdlStream : public MusicStream {
  public:
    SdlStream(std::string path, double durationMs, Mix_Music* music, std::shared_ptr<bool> open,
              std::unique_ptr<std::string> bytes, SDL_RWops* source)
        : MusicStream(std::move(path), durationMs),
          music_(music),
          open_(std::move(open)),
          bytes_(std::move(bytes)),
          source_(source) {}
    ~SdlStream() override {
        // The backend holds the stream it plays until it has halted it, so this never frees
        // the playing music (which would make SDL_mixer wait for a running fade-out).
        if (*open_) Mix_FreeMusic(music_);
        SDL_RWclose(source_);
    }
    Mix_Music* music() const { return music_; }

  private:
    Mix_Music* music_;
    std::shared_ptr<bool> open_;
    // The stream the mixer decodes from as it plays (the file itself, or its bytes read whole
    // when the file changed after its check): ours to close, since SDL_mixer does not free it on
    // every path where it refuses a file.
    std::unique_ptr<std::string> bytes_;
    SDL_RWops* source_;
};

// The whole file, read the way every outside file is: only a regular file, up to the cap, so that
// a pipe under a sound's name cannot stall the start in open() and a device cannot fill memory.
std::unique_ptr<std::string> readSoundFile(const std::string& path, std::string& error) {
    std::string why;
    auto bytes = readTextFile(path, kMaxSoundFileBytes, &why);
    if (!bytes) {
        error = "cannot open the file: " + (why.empty() ? std::string("no such file") : why);
        return nullptr;
    }
    return std::make_unique<std::string>(std::move(*bytes));
}

// A RIFF chunk that claims more bytes than the file holds makes SDL's WAV reader allocate what
// it claims (up to 4 GB) before it finds the file short. Such sizes are cut to what is there, so
// a cut sound still plays what it holds and a lying header costs nothing. Nothing when the file
// is no WAV or every size fits.
std::optional<std::string> fittedWave(const std::string& bytes) {
    const size_t total = bytes.size();
    if (total < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    auto read32 = [](const std::string& b, size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    auto write32 = [](std::string& b, size_t at, uint64_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::optional<std::string> fitted;
    if (read32(bytes, 4) > total - 8) write32(fitted.emplace(bytes), 4, total - 8);
    for (size_t at = 12; at + 8 <= total;) {
        const uint64_t size = read32(bytes, at + 4);
        const uint64_t room = total - at - 8;
        if (size > room) {
            if (!fitted) fitted.emplace(bytes);
            write32(*fitted, at + 4, room);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return fitted;
}

// SDL's WAV reader sizes its conversion buffers from the "fmt " chunk's rate and channel count
// before it checks them: a rate of 67 MHz overflows the size it asks calloc for. A WAV whose
// format no sound of the game could have is refused here with why; empty when it is no WAV or
// its format is plausible.
std::string waveFormatProblem(const std::string& bytes) {
    const size_t total = bytes.size();
    if (total < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    auto byteAt = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    auto read16 = [&](size_t at) { return byteAt(at) | byteAt(at + 1) << 8; };
    auto read32 = [&](size_t at) { return read16(at) | read16(at + 2) << 16; };
    for (size_t at = 12; at + 8 <= total;) {
        const uint64_t size = read32(at + 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16 && at + 8 + 16 <= total) {
            const uint32_t channels = read16(at + 10), rate = read32(at + 12);
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return "its format is out of range: " + std::to_string(rate) + " Hz, " +
                       std::to_string(channels) + " channel(s)";
            return {};
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// The file at `path`, opened for reading, when it is still a regular file of `size` bytes (the
// file's own facts, not its name's: a pipe put there since cannot stall a read); nullptr
// otherwise.
SDL_RWops* checkedFileOf(const std::string& path, size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<size_t>(st.st_size) != size) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) std::fclose(file);
    return rw;
}

// SDL_mixer's reason for its last refusal. Some refusals set none (a file that starts like a
// Creative voice file and is cut short in its header), and a refusal without a reason would
// log an empty line.
std::string mixerError() {
    const char* why = Mix_GetError();
    return why && *why ? why : "SDL_mixer refused it without a reason";
}

SDL_RWops* memoryOf(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log, int chunkFrames) {
    quietAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.line(std::string("ERROR: no audio, the game runs silent: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // No changes allowed: the mixer runs at exactly 44.1 kHz, 16-bit stereo and chunks of
    // chunkFrames, and SDL converts for a device that differs.
    if (Mix_OpenAudioDevice(AUDIO_MIX_RATE, AUDIO_S16SYS, 2, chunkFrames, nullptr, 0) != 0) {
        log.line(std::string("ERROR: no audio, the game runs silent: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->mixerOpen_ = std::make_shared<bool>(true);
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver ? driver : "?";
    Mix_QuerySpec(&audio->frequency_, nullptr, nullptr);
    audio->chunkFrames_ = chunkFrames;
    Mix_AllocateChannels(AUDIO_CHANNEL_COUNT);
    // Channels are picked by the AudioChannels policy, never by the mixer, so SDL_mixer's own
    // reservation stays at none.
    Mix_ReserveChannels(0);
    for (int ch = 1; ch <= AUDIO_CHANNEL_COUNT; ++ch) audio->setVolume(ch, 1.0);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return audio;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    stream_.reset();
    Mix_CloseAudio();
    *mixerOpen_ = false;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::name() const {
    return "sdl_mixer (" + driver_ + ")";
}

SoundHandle SdlAudio::loadSound(const std::string& path) {
    std::string error;
    const auto bytes = readSoundFile(path, error);
    if (!bytes) {
        setError(error);
        return nullptr;
    }
    setWarning(soundDamage(*bytes, path));
    if (const std::string problem = waveFormatProblem(*bytes); !problem.empty()) {
        setError(problem);
        return nullptr;
    }
    // Decoded whole here, so the bytes can go once it is loaded.
    // Closed here, not by the mixer, which leaves it open on some of its refusals.
    const auto wave = fittedWave(*bytes);
    SDL_RWops* rw = memoryOf(wave ? *wave : *bytes);
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        setError(mixerError());
        return nullptr;
    }
    // The mixer converts a sound in a buffer sized for the widest step of the conversion and
    // keeps all of it: twice what a mono effect takes once it is stereo. Only the sound stays.
    if (chunk->allocated && chunk->alen > 0) {
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
            chunk->abuf = static_cast<Uint8*>(fitted);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double frameBytes = channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
    const double ms = rate > 0 && frameBytes > 0 ? 1000.0 * chunk->alen / (frameBytes * rate) : -1;
    return std::make_shared<SdlSound>(path, ms, chunk, mixerOpen_);
}

StreamHandle SdlAudio::loadStream(const std::string& path) {
    std::string error;
    auto bytes = readSoundFile(path, error);
    if (!bytes) {
        setError(error);
        return nullptr;
    }
    setWarning(soundDamage(*bytes, path));
    if (const std::string problem = waveFormatProblem(*bytes); !problem.empty()) {
        setError(problem);
        return nullptr;
    }
    // The mixer decodes a track as it plays: it reads it from the file checked above rather
    // than from a copy of its bytes (a megabyte a track), unless the file is no longer the one
    // that was read.
    SDL_RWops* rw = checkedFileOf(path, bytes->size());
    if (rw) {
        bytes.reset();
    } else {
        rw = memoryOf(*bytes);
    }
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 0) : nullptr;
    if (!music) {
        setError(mixerError());
        if (rw) SDL_RWclose(rw);
        return nullptr;
    }
    const double seconds = Mix_MusicDuration(music);
    return std::make_shared<SdlStream>(path, seconds >= 0 ? seconds * 1000.0 : -1.0, music,
                                       mixerOpen_, std::move(bytes), rw);
}

void SdlAudio::volumeChanged(int channel) {
    const int mix = mixVolume(getVolume(channel));
    const int index = channel - 1;
    // A channel fade drives the mixer's volume itself and restores its starting volume at the
    // end, which would undo a mute: a fading effect that is muted is stopped instead.
    if (mix == 0 && Mix_Playing(index) && Mix_FadingChannel(index) != MIX_NO_FADING)
        Mix_HaltChannel(index);
    Mix_Volume(index, mix);
    if (channels_.isStreamChannel(channel)) Mix_VolumeMusic(mix);
}

int SdlAudio::play(const SoundHandle& sound, const PlayOptions& options) {
    auto* s = dynamic_cast<SdlSound*>(sound.get());
    if (!s) return 0;
    const int channel =
        channels_.pick(options.channel, [](int ch) { return Mix_Playing(ch - 1) != 0; });
    if (channel == 0) return 0;
    if (channels_.isStreamChannel(channel)) stopStream();
    const int played = options.fadeInMs > 0
                           ? Mix_FadeInChannel(channel - 1, s->chunk(), options.loops,
                                               static_cast<int>(std::lround(options.fadeInMs)))
                           : Mix_PlayChannel(channel - 1, s->chunk(), options.loops);
    if (played < 0) {
        setError(mixerError());
        return 0;
    }
    sounds_[static_cast<size_t>(channel - 1)] = sound;
    return channel;
}

int SdlAudio::playStream(const StreamHandle& stream, const PlayOptions& options) {
    auto* s = dynamic_cast<SdlStream*>(stream.get());
    if (!s || !validChannel(options.channel)) return 0;
    // Starting over a fade-out would make SDL_mixer wait for the fade to end.
    stopStream();
    Mix_HaltChannel(options.channel - 1);
    channels_.bindStream(options.channel);
    stream_ = stream;
    Mix_VolumeMusic(mixVolume(getVolume(options.channel)));
    // SDL_mixer counts plays, not repeats.
    const int plays = options.loops < 0 ? -1 : options.loops + 1;
    const int result =
        options.fadeInMs > 0
            ? Mix_FadeInMusic(s->music(), plays, static_cast<int>(std::lround(options.fadeInMs)))
            : Mix_PlayMusic(s->music(), plays);
    if (result != 0) {
        setError(mixerError());
        channels_.unbindStream();
        stream_.reset();
        return 0;
    }
    return options.channel;
}

void SdlAudio::stopStream() {
    if (Mix_PlayingMusic()) Mix_HaltMusic();
    channels_.unbindStream();
    stream_.reset();
}

double SdlAudio::streamPositionMs() const {
    auto* s = dynamic_cast<SdlStream*>(stream_.get());
    if (!s || !Mix_PlayingMusic()) return -1;
    const double seconds = Mix_GetMusicPosition(s->music());
    return seconds < 0 ? -1 : seconds * 1000.0;
}

bool SdlAudio::isChannelPlaying(int channel) const {
    if (!validChannel(channel)) return false;
    if (channels_.isStreamChannel(channel)) return Mix_PlayingMusic() != 0;
    return Mix_Playing(channel - 1) != 0;
}

std::string SdlAudio::playingOn(int channel) const {
    if (!isChannelPlaying(channel)) return {};
    if (channels_.isStreamChannel(channel)) return stream_ ? stream_->path() : std::string();
    const auto sound = sounds_[static_cast<size_t>(channel - 1)].lock();
    return sound ? sound->path() : std::string();
}

void SdlAudio::stop(int channel) {
    if (channel == 0) {
        Mix_HaltChannel(-1);
        stopStream();
        return;
    }
    if (!validChannel(channel)) return;
    if (channels_.isStreamChannel(channel)) {
        stopStream();
    } else {
        Mix_HaltChannel(channel - 1);
    }
}

void SdlAudio::fadeOut(int channel, double ms) {
    if (!validChannel(channel)) return;
    const int length = static_cast<int>(std::lround(std::max(0.0, ms)));
    if (length == 0) {
        stop(channel);
    } else if (channels_.isStreamChannel(channel)) {
        Mix_FadeOutMusic(length);
    } else {
        Mix_FadeOutChannel(channel - 1, length);
    }
}

}  // namespace grimtrail
