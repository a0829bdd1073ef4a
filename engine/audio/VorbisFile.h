// Ogg Vorbis files, decoded whole into 16-bit samples (stb's decoder). The browser build packs
// the game's sounds in this form, a tenth of their WAV size; the desktop ships the WAV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/WavFile.h"

namespace Engine
{
class VorbisFile
{
public:
    // Decodes the bytes of an Ogg Vorbis file of one or two channels. False with `error` saying
    // what is wrong; `out` is then left empty.
    static bool Decode(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
};
} // namespace Engine
