/*
 * Turns 16-bit samples into complete WAV, MP3 or Ogg Vorbis files. Each writer builds the whole
 * file in a byte vector and passes it to one shared function that puts it on disk, so an encoder
 * error thrown on the way leaves an existing file untouched. The WAV header is laid out by hand,
 * while LAME and libvorbis are fed in chunks and then drained. No state survives a call, and the
 * library objects are released before the file is written.
 */
#include "audio/encode.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace assetgen::audio {
namespace {

constexpr int kRate = 44100;

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Least significant byte first, whatever the host's own order: 44100 (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put16(std::vector<unsigned char>& b, uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

// Takes exactly four characters and no terminator, hence the trailing space in "fmt ".
void putTag(std::vector<unsigned char>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

}  // namespace

void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples,
              int channels) {
    // The vector counts every channel's values, so 1000 stereo frames are 2000 samples and 4000
    // bytes.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // This size leaves out the tag before it and its own four bytes: 44 - 8 = 36, plus the data.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<uint16_t>(channels));
    put32(b, kRate);
    put32(b, static_cast<uint32_t>(kRate * channels * 2));
    put16(b, static_cast<uint16_t>(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    writeFile(path, b);
}

void writeMp3(const std::filesystem::path& path, const std::vector<int16_t>& samples,
              int channels) {
    lame_global_flags* lame = lame_init();
    if (!lame) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, channels == 1 ? 96 : 160);
    lame_set_quality(lame, 5);
    // The info frame records the encoder delay and padding, which lets a decoder drop them
    // and play the loop without a gap.
    lame_set_bWriteVbrTag(lame, 1);
    // Without automatic ID3 tags the output begins with the info frame, which the copy to offset 0
    // at the end relies on.
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("lame_init_params failed");
    }

    std::vector<unsigned char> out;
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    constexpr int kChunk = 8192;
    // LAME's worst case for one chunk, 1.25 * 8192 + 7200 = 17440 bytes; the final flush fits too.
    std::vector<unsigned char> buffer(static_cast<size_t>(1.25 * kChunk + 7200));
    std::vector<int16_t> mono;
    for (int start = 0; start < frames; start += kChunk) {
        const int n = std::min(kChunk, frames - start);
        int written = 0;
        const int16_t* src = samples.data() + static_cast<size_t>(start) * channels;
        if (channels == 2) {
            written = lame_encode_buffer_interleaved(
                lame, const_cast<short*>(src), n, buffer.data(), static_cast<int>(buffer.size()));
        } else {
            written = lame_encode_buffer(lame, src, src, n, buffer.data(),
                                         static_cast<int>(buffer.size()));
        }
        if (written < 0) {
            lame_close(lame);
            throw std::runtime_error("lame encode failed for " + path.string());
        }
        // LAME holds samples back, so `written` may be 0 for a chunk; the flush below collects the
        // rest.
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    }
    const int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + flushed);

    // The first frame was a placeholder: fill in the info frame now that the totals are known.
    std::vector<unsigned char> tag(4096);
    // Has to come after the flush, when the totals are final, and before lame_close frees the
    // encoder.
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    lame_close(lame);
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag.data(), tagSize);
    writeFile(path, out);
}

// Samples pass through analysis blocks to packets, and packets are gathered into Ogg pages.
void writeOgg(const std::filesystem::path& path, const std::vector<int16_t>& samples, int channels,
              int serial, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<unsigned char> out;
    // The page points into memory owned by the stream, so its bytes are copied before the next
    // stream call.
    auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // Vorbis requires these three headers first and in this order; flushing them makes the audio
    // start on a fresh page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 10000 frames give 4096, 4096, 1808 and then 0; empty input starts at 0.
        const size_t n = std::min(kChunk, frames - pos);
        if (n == 0) {
            // Zero tells the library that the input has ended, so it can mark the last packet.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(pos + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            pos += n;
        }
        // Blocks overlap and vary in size, so one chunk may yield none or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything has been handed over; push out whatever the stream still holds.
            while (ogg_stream_flush(&stream, &page) != 0) {
                appendPage(page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Ends the loop even if no page carried the end mark; otherwise n would stay 0
            // forever.
            eos = true;
        }
    }

    // The info goes last because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    writeFile(path, out);
}

}  // namespace assetgen::audio
