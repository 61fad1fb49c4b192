// Which channel a sound goes to and how loud each channel is. Every audio backend keeps its
// channels through this one policy, so the silent backend the tests run on cannot pick a channel
// the real mixer would not.
#pragma once
#include <array>
#include <cstddef>
#include <functional>

namespace grimtrail {

inline constexpr int AUDIO_CHANNEL_COUNT = 32;

class AudioChannels {
  public:
    AudioChannels() { volumes_.fill(1.0); }

    static bool valid(int channel) { return channel >= 1 && channel <= AUDIO_CHANNEL_COUNT; }

    // Channels 1 to count are never picked for an unnamed play; 0 frees them all.
    void reserve(int count);
    int reserved() const { return reserved_; }

    // Clamped to 0..1. False (and nothing changes) for a channel outside 1..32.
    bool setVolume(int channel, double volume);
    double volume(int channel) const {
        return valid(channel) ? volumes_[static_cast<size_t>(channel - 1)] : 0.0;
    }

    // The music stream is bound to the channel it was played on until it is stopped or replaced,
    // also after it has ended: that channel's volume is the stream's, so no effect may take it.
    void bindStream(int channel) { streamChannel_ = valid(channel) ? channel : 0; }
    void unbindStream() { streamChannel_ = 0; }
    int streamChannel() const { return streamChannel_; }
    bool isStreamChannel(int channel) const { return channel != 0 && channel == streamChannel_; }

    // The channel a play goes to: `requested` when it names one (0 when that is not a channel),
    // else the first channel that is neither reserved, nor the stream's, nor `busy`; 0 when every
    // such channel is busy.
    int pick(int requested, const std::function<bool(int)>& busy) const;

  private:
    int reserved_ = 0;
    int streamChannel_ = 0;
    std::array<double, AUDIO_CHANNEL_COUNT> volumes_{};
};

}  // namespace grimtrail
