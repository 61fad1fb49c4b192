// Audio channels for the game: 32 channels numbered 1 to 32, some reserved so that they are never
// picked automatically, a volume per channel, fully loaded sounds played once or looped on a
// channel, and streamed music played on a channel of its own choosing. Which channel and how
// loud is one policy for every backend (AudioChannels, audio-channels.h).
//
// Two implementations: the SDL_mixer one (src/sdl/sdl-audio.h) and NullAudio below, which plays
// nothing but keeps the channels' state honestly (what plays where, and until when) so that the
// game runs and is tested without a mixer.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio-channels.h"

namespace grimtrail {

inline constexpr int AUDIO_MIX_RATE = 44100;
// Frames per mixer chunk: small, so that a tap is heard within a few milliseconds.
inline constexpr int AUDIO_MIX_CHUNK_FRAMES = 1024;

// A sound decoded in full (an effect). Freed when its last handle goes.
class Sound {
  public:
    virtual ~Sound() = default;
    const std::string& path() const { return path_; }
    // Length of one play in ms; negative when the length is not known.
    double durationMs() const { return durationMs_; }

  protected:
    Sound(std::string path, double durationMs) : path_(std::move(path)), durationMs_(durationMs) {}

  private:
    std::string path_;
    double durationMs_;
};
using SoundHandle = std::shared_ptr<Sound>;

// Music decoded while it plays. Only one stream plays at a time.
class MusicStream {
  public:
    virtual ~MusicStream() = default;
    const std::string& path() const { return path_; }
    double durationMs() const { return durationMs_; }

  protected:
    MusicStream(std::string path, double durationMs)
        : path_(std::move(path)), durationMs_(durationMs) {}

  private:
    std::string path_;
    double durationMs_;
};
using StreamHandle = std::shared_ptr<MusicStream>;

struct PlayOptions {
    // 1 to 32; 0 picks the first free channel that is not reserved.
    int channel = 0;
    // Repeats after the first play; -1 repeats until stopped.
    int loops = 0;
    // Ramp from silence up to the channel's volume over this many ms; 0 starts at full volume.
    double fadeInMs = 0;
};

// Channel numbers outside 1..32 are ignored by every operation (and answer "not playing").
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // "null", "sdl_mixer (pulseaudio)", ...
    virtual std::string name() const = 0;

    // nullptr when the file cannot be read or decoded; lastError() then says why.
    virtual SoundHandle loadSound(const std::string& path) = 0;
    virtual StreamHandle loadStream(const std::string& path) = 0;
    const std::string& lastError() const { return lastError_; }
    // After a load that succeeded: what is wrong with the file even so (soundDamage), or empty.
    const std::string& lastWarning() const { return lastWarning_; }

    // Channels 1 to count are never picked automatically; 0 frees them all.
    void reserveChannels(int count) { channels_.reserve(count); }
    int reservedChannels() const { return channels_.reserved(); }

    // 0 (silent) to 1 (full). It applies at once, also to what the channel is playing now.
    void setVolume(int channel, double volume) {
        if (channels_.setVolume(channel, volume)) volumeChanged(channel);
    }
    double getVolume(int channel) const { return channels_.volume(channel); }

    // Plays on options.channel (replacing what plays there) or on the first free unreserved
    // channel. Returns the channel, or 0 when nothing was played (no sound, no free channel).
    virtual int play(const SoundHandle& sound, const PlayOptions& options) = 0;
    // Plays the stream on options.channel (which must be given), replacing any stream that is
    // playing wherever it is; the channel's volume then governs the stream. Returns the channel
    // or 0. The backend keeps the stream alive while it plays.
    virtual int playStream(const StreamHandle& stream, const PlayOptions& options) = 0;

    virtual bool isChannelPlaying(int channel) const = 0;
    // The path of the sound or stream playing on the channel, empty when it is idle.
    virtual std::string playingOn(int channel) const = 0;
    // Stops the channel at once; 0 stops every channel.
    virtual void stop(int channel) = 0;
    // Ramps what the channel plays down to silence over ms and then stops it. The channel's
    // volume setting is kept for the next sound.
    virtual void fadeOut(int channel, double ms) = 0;

  protected:
    static bool validChannel(int channel) { return AudioChannels::valid(channel); }
    void setError(std::string error) { lastError_ = std::move(error); }
    void setWarning(std::string warning) { lastWarning_ = std::move(warning); }
    // After the channel's volume was set, for a backend that applies it to its mixer.
    virtual void volumeChanged(int /*channel*/) {}

    AudioChannels channels_;

  private:
    std::string lastError_;
    std::string lastWarning_;
};

// The length in ms of a PCM WAV or an Ogg Vorbis file read from its headers, negative when the
// format is not one of those or does not say. `ok` is false when the bytes are not a readable
// file of the format its extension names (.wav, .ogg); other extensions are taken as they are.
// `damage`, when given, gets soundDamage of a file that was read whole (WAV and Ogg).
double probeSoundDurationMs(const std::string& path, bool& ok, std::string& error,
                            std::string* damage = nullptr);
// The same for bytes already read, by the file name's extension.
double soundDurationMs(const std::string& bytes, const std::string& fileName, bool& ok,
                       std::string& error);
// What is wrong with a sound file that can still be played, empty when nothing is: a WAV file cut
// short of the length its data chunk declares, an MP3 file whose last frame is cut off or that
// holds bytes between its frames that are no MP3 data. Other formats give empty.
std::string soundDamage(const std::string& bytes, const std::string& fileName);
// The longest music track is about 1.5 MB.
constexpr size_t kMaxSoundFileBytes = 64u << 20;

// No mixer: nothing is heard, but each channel knows what it plays and until when, from the
// sound's length (a sound of unknown length plays until it is stopped). Time comes from the
// clock it is given, in ms.
class NullAudio : public AudioBackend {
  public:
    explicit NullAudio(std::function<double()> nowMs);

    std::string name() const override { return "null"; }
    SoundHandle loadSound(const std::string& path) override;
    StreamHandle loadStream(const std::string& path) override;
    int play(const SoundHandle& sound, const PlayOptions& options) override;
    int playStream(const StreamHandle& stream, const PlayOptions& options) override;
    bool isChannelPlaying(int channel) const override;
    std::string playingOn(int channel) const override;
    void stop(int channel) override;
    void fadeOut(int channel, double ms) override;

    // One play: when, where, what, and the channel's volume at that moment.
    struct Played {
        double atMs;
        int channel;
        std::string path;
        double volume;
        int loops;
        double fadeInMs;
    };
    // The latest plays, oldest first. A long run keeps only the last HISTORY_LIMIT of them, so
    // that hours of play do not grow the memory.
    static constexpr size_t HISTORY_LIMIT = 1024;
    const std::deque<Played>& history() const { return history_; }
    // Plays since the backend was made, the forgotten ones included.
    uint64_t playCount() const { return playCount_; }
    // What the channel would sound like now: its volume, scaled down while a fade runs; 0 when
    // it is idle.
    double audibleVolume(int channel) const;

  private:
    struct Channel {
        SoundHandle sound;
        StreamHandle stream;
        double startMs = 0;
        double endMs = -1;  // negative: until stopped
        double fadeInMs = 0;
        double fadeOutStartMs = -1;
        double fadeOutEndMs = -1;
    };
    Channel& at(int channel) { return playing_[static_cast<size_t>(channel - 1)]; }
    const Channel& at(int channel) const { return playing_[static_cast<size_t>(channel - 1)]; }
    void start(int channel, double lengthMs, const PlayOptions& options);
    static void clear(Channel& c);
    void record(Played played);
    template <class Loaded>
    std::shared_ptr<Loaded> probed(const std::string& path);

    std::function<double()> nowMs_;
    std::array<Channel, AUDIO_CHANNEL_COUNT> playing_;
    std::deque<Played> history_;
    uint64_t playCount_ = 0;
};

}  // namespace grimtrail
