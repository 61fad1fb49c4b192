/*
 * Settles reservation, volume and channel choice on plain numbers, leaving it to the caller's
 * callback to say which channels are busy.
 */
#include "platform/audio-channels.h"

#include <algorithm>

namespace grimtrail {

void AudioChannels::reserve(int count) {
    reserved_ = std::clamp(count, 0, AUDIO_CHANNEL_COUNT);
}

bool AudioChannels::setVolume(int channel, double volume) {
    if (!valid(channel)) return false;
    volumes_[static_cast<size_t>(channel - 1)] = std::clamp(volume, 0.0, 1.0);
    return true;
}

int AudioChannels::pick(int requested, const std::function<bool(int)>& busy) const {
    if (requested != 0) return valid(requested) ? requested : 0;
    // With 4 channels reserved and the stream on 5, channel 6 is the first asked about.
    for (int ch = reserved_ + 1; ch <= AUDIO_CHANNEL_COUNT; ++ch)
        if (!isStreamChannel(ch) && !busy(ch)) return ch;
    return 0;
}

}  // namespace grimtrail
