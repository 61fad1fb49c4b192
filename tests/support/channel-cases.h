// The channel rules every audio backend must keep, as one table of cases. The silent backend
// (null-audio-test.cpp) and the real mixer (mixer-test.cpp) run the same table, so a rule the
// tests rely on cannot hold on one and fail on the other.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace grimtrail::testing {

// One backend, fresh for each case, and a way to let its sounds play on.
class ChannelRig {
  public:
    virtual ~ChannelRig() = default;
    virtual AudioBackend& audio() = 0;
    virtual void wait(double ms) = 0;

    SoundHandle sound(const std::string& file) {
        SoundHandle s = audio().loadSound(path(file));
        EXPECT_TRUE(s) << file << ": " << audio().lastError();
        return s;
    }
    StreamHandle stream(const std::string& file) {
        StreamHandle s = audio().loadStream(path(file));
        EXPECT_TRUE(s) << file << ": " << audio().lastError();
        return s;
    }
    std::string fileOn(int channel) {
        return std::filesystem::path(audio().playingOn(channel)).filename().string();
    }

  private:
    static std::string path(const std::string& file) {
        return (std::filesystem::path(GRIMTRAIL_TEST_ASSETS) / "audio" / file).string();
    }
};

struct ChannelCase {
    std::string name;
    std::function<void(ChannelRig&)> run;
};

// Effects long enough to be still playing while a case runs: the bomb lasts 1.7 s, the thunder
// 3.3 s; the drop (120 ms) played as a stream ends within a short wait. A sound is freed with its
// last handle, which on the real mixer also halts it, so a case keeps the handles it checks.
inline const std::vector<ChannelCase>& channelCases() {
    static const std::vector<ChannelCase> cases = {
        {"unnamed plays take the first free unreserved channel; a named one replaces",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             const SoundHandle thunder = r.sound("thunder-strike.wav");
             a.reserveChannels(2);
             EXPECT_EQ(a.reservedChannels(), 2);
             EXPECT_EQ(a.play(bomb, {}), 3);
             EXPECT_EQ(a.play(bomb, {}), 4);
             EXPECT_EQ(a.play(bomb, {2, 0, 0}), 2);
             EXPECT_EQ(a.play(thunder, {2, 0, 0}), 2);
             EXPECT_EQ(r.fileOn(2), "thunder-strike.wav");
             EXPECT_FALSE(a.isChannelPlaying(1));
         }},
        {"a full mixer refuses the play",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             a.reserveChannels(2);
             for (int ch = 3; ch <= AUDIO_CHANNEL_COUNT; ++ch) EXPECT_EQ(a.play(bomb, {}), ch);
             EXPECT_EQ(a.play(bomb, {}), 0);
             EXPECT_FALSE(a.isChannelPlaying(1));
             EXPECT_FALSE(a.isChannelPlaying(2));
         }},
        {"the reservation is clamped to the channels there are",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             a.reserveChannels(-5);
             EXPECT_EQ(a.reservedChannels(), 0);
             a.reserveChannels(40);
             EXPECT_EQ(a.reservedChannels(), AUDIO_CHANNEL_COUNT);
             EXPECT_EQ(a.play(bomb, {}), 0);
             EXPECT_EQ(a.play(bomb, {5, 0, 0}), 5);  // a reserved channel plays when named
             a.reserveChannels(0);
             EXPECT_EQ(a.play(bomb, {}), 1);
         }},
        {"volumes are clamped and channels outside 1 to 32 are ignored",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             EXPECT_EQ(a.getVolume(7), 1.0);
             a.setVolume(7, 1.5);
             EXPECT_EQ(a.getVolume(7), 1.0);
             a.setVolume(7, -1);
             EXPECT_EQ(a.getVolume(7), 0.0);
             a.setVolume(7, 0.25);
             EXPECT_EQ(a.getVolume(7), 0.25);
             for (int bad : {-1, 33}) {
                 SCOPED_TRACE(bad);
                 EXPECT_EQ(a.play(bomb, {bad, 0, 0}), 0);
                 a.setVolume(bad, 0.5);
                 EXPECT_EQ(a.getVolume(bad), 0.0);
                 a.stop(bad);
                 a.fadeOut(bad, 100);
                 EXPECT_FALSE(a.isChannelPlaying(bad));
                 EXPECT_EQ(a.playingOn(bad), "");
             }
             EXPECT_EQ(a.play(nullptr, {}), 0);
             EXPECT_EQ(a.playStream(nullptr, {1, 0, 0}), 0);
             EXPECT_EQ(a.playStream(r.stream("track1.ogg"), {}), 0);  // a stream names its channel
         }},
        {"an effect never takes the stream's channel, also after the stream has ended",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             EXPECT_EQ(a.playStream(r.stream("piece-drop.wav"), {1, 0, 0}), 1);
             EXPECT_EQ(a.play(bomb, {}), 2);
             r.wait(500);
             EXPECT_FALSE(a.isChannelPlaying(1));
             EXPECT_EQ(a.play(bomb, {}), 3);
         }},
        {"a new stream leaves the old one's channel free",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const StreamHandle track = r.stream("track1.ogg");
             EXPECT_EQ(a.playStream(track, {1, -1, 0}), 1);
             EXPECT_EQ(a.playStream(track, {5, -1, 0}), 5);
             EXPECT_FALSE(a.isChannelPlaying(1));
             EXPECT_EQ(r.fileOn(5), "track1.ogg");
             EXPECT_EQ(a.play(r.sound("bomb-explode.wav"), {}), 1);
             EXPECT_EQ(r.fileOn(5), "track1.ogg");
         }},
        {"an effect named on the stream's channel replaces the stream",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             EXPECT_EQ(a.playStream(r.stream("track1.ogg"), {1, -1, 0}), 1);
             EXPECT_EQ(a.play(bomb, {1, 0, 0}), 1);
             EXPECT_EQ(r.fileOn(1), "bomb-explode.wav");
             a.stop(1);
             EXPECT_FALSE(a.isChannelPlaying(1));
             EXPECT_EQ(a.play(bomb, {}), 1);  // no longer the stream's
         }},
        {"stopping every channel also frees the stream's",
         [](ChannelRig& r) {
             AudioBackend& a = r.audio();
             const SoundHandle bomb = r.sound("bomb-explode.wav");
             EXPECT_EQ(a.playStream(r.stream("track1.ogg"), {3, -1, 0}), 3);
             EXPECT_EQ(a.play(bomb, {}), 1);
             a.stop(0);
             for (int ch = 1; ch <= AUDIO_CHANNEL_COUNT; ++ch) EXPECT_FALSE(a.isChannelPlaying(ch));
             for (int ch = 1; ch <= 3; ++ch) EXPECT_EQ(a.play(bomb, {}), ch);
         }},
    };
    return cases;
}

inline void runChannelCases(const std::function<std::unique_ptr<ChannelRig>()>& makeRig) {
    for (const ChannelCase& c : channelCases()) {
        SCOPED_TRACE(c.name);
        const auto rig = makeRig();
        ASSERT_TRUE(rig);
        c.run(*rig);
    }
}

}  // namespace grimtrail::testing
