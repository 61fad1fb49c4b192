// The audio channels over SDL_mixer. Game channel n is mixer channel n - 1. SDL_mixer has one
// music stream beside its channels: a stream played on a channel is bound to that channel, so the
// channel's volume, fade-out, stop and playing state act on the stream.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

namespace grimtrail {

class SdlAudio : public AudioBackend {
  public:
    // Opens SDL's audio device (the driver SDL picks, or $SDL_AUDIODRIVER) and the mixer at
    // 44.1 kHz, 16-bit stereo, with chunks of `chunkFrames` frames and 32 channels. nullptr, with
    // one log line, when there is no device to open.
    static std::unique_ptr<SdlAudio> open(Log& log, int chunkFrames = AUDIO_MIX_CHUNK_FRAMES);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::string name() const override;
    SoundHandle loadSound(const std::string& path) override;
    StreamHandle loadStream(const std::string& path) override;
    int play(const SoundHandle& sound, const PlayOptions& options) override;
    int playStream(const StreamHandle& stream, const PlayOptions& options) override;
    bool isChannelPlaying(int channel) const override;
    std::string playingOn(int channel) const override;
    void stop(int channel) override;
    void fadeOut(int channel, double ms) override;

    // How far the playing stream is into its track, in ms; negative when no stream plays.
    double streamPositionMs() const;

    // What the device was opened with.
    int frequency() const { return frequency_; }
    int chunkFrames() const { return chunkFrames_; }

  protected:
    void volumeChanged(int channel) override;

  private:
    SdlAudio() = default;
    void stopStream();

    // Shared with every loaded sound: their data is freed through SDL_mixer only while it is
    // open.
    std::shared_ptr<bool> mixerOpen_;
    std::string driver_;
    int frequency_ = 0;
    int chunkFrames_ = 0;
    std::array<std::weak_ptr<Sound>, AUDIO_CHANNEL_COUNT> sounds_;
    StreamHandle stream_;
};

}  // namespace grimtrail
