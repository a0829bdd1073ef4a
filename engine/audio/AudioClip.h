// A sound: 16-bit samples at a sample rate, one or two channels, loaded from a WAV or an Ogg
// Vorbis file under assets/ by content path ("Audio/Shot"). A file that cannot be read or decoded gives a silent
// clip and a warning naming the file and the reason: the game plays on without that sound.
// An Ogg Vorbis clip is decoded when its samples are first asked for, or ahead of that a part
// at a time (DecodeAheadStep): loading it reads only what it is (rate, channels, length).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/SoundSamples.h"
#include "engine/content/Asset.h"

namespace Engine
{
class VorbisDecoder;

class AudioClip : public Asset, public SoundSamples
{
public:
    // Loaded from its file only: a clip has no fields of its own in content.
    static void Reflect(TypeBuilder<AudioClip>& b) { b.Name("Engine.AudioClip").Base<Asset>(); }

    // Silent.
    AudioClip();
    // `samples` interleaved by channel; `channels` is 1 or 2 and `sampleRate` above 0 (anything
    // else gives a silent clip).
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples);
    ~AudioClip() override;

    // The clip in the WAV or Ogg Vorbis (".ogg") file `file`, named `path`; silent, with a warning, when the file
    // cannot be decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& file, const std::string& path);

    // What traces and warnings call it: the content path, or "(clip)" when made in code.
    const std::string& Name() const override;

    // ---- decoding ahead of need
    // One part of the decoding of every clip still being decoded, the clip loaded first first;
    // true once none is left. For a caller that hands control back between parts (the page,
    // between its frames).
    static bool DecodeAheadStep();

private:
    // A clip of the file `decoder` reads, decoded later.
    explicit AudioClip(std::unique_ptr<VorbisDecoder> decoder);
    void CompleteSamples(std::vector<int16_t>& samples) const override;
    // Decodes up to `frames` more frames; true once the clip is whole.
    bool DecodeSome(size_t frames) const;

    mutable std::unique_ptr<VorbisDecoder> decoder_; // while it is being decoded
};
} // namespace Engine
