// Ogg Vorbis files decoded a part at a time into 16-bit samples (stb's decoder), for a clip that
// is decoded when first needed or ahead of that in small parts (the page, which must not stall
// for a whole sound). The browser build packs the game's sounds in this form, a tenth of their
// WAV size; the desktop ships the WAV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class VorbisDecoder
{
public:
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // Opens the file's `bytes` (kept by the decoder) of one or two channels; nullptr with
    // `error` saying what is wrong.
    static std::unique_ptr<VorbisDecoder> Open(std::vector<uint8_t> bytes, std::string& error);

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Sample frames in the file, as its last page gives them.
    size_t FrameCount() const { return frameCount_; }

    // Decodes up to `frames` more frames onto the end of `samples` (interleaved); the frames
    // decoded, 0 at the end of the file.
    size_t Decode(std::vector<int16_t>& samples, size_t frames);

private:
    VorbisDecoder() = default;

    struct Stream;
    std::vector<uint8_t> bytes_;
    Stream* stream_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    size_t frameCount_ = 0;
};
} // namespace Engine
