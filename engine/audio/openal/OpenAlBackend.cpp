#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SoundSamples.h"

namespace Engine
{
namespace
{
std::string AlErrorText(ALenum error)
{
    switch (error)
    {
    case AL_INVALID_NAME: return "invalid name";
    case AL_INVALID_ENUM: return "invalid enumeration";
    case AL_INVALID_VALUE: return "invalid value";
    case AL_INVALID_OPERATION: return "invalid operation";
    case AL_OUT_OF_MEMORY: return "out of memory";
    default: return "error " + std::to_string(error);
    }
}
} // namespace

struct OpenAlBackend::Device
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;
    std::vector<bool> held;
    // The buffer made of each clip (by its serial); 0 for a clip the device refused.
    std::unordered_map<uint64_t, ALuint> buffers;
    // The clip each voice plays, kept alive while its buffer is queued.
    std::vector<std::shared_ptr<const SoundSamples>> playing;

    ~Device()
    {
        if (context)
        {
            for (ALuint source : sources)
            {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
            }
            if (!sources.empty())
                alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            for (auto& [serial, buffer] : buffers)
                if (buffer)
                    alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
    }

    ALuint BufferOf(const SoundSamples& clip)
    {
        auto found = buffers.find(clip.Serial());
        if (found != buffers.end())
            return found->second;
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        if (alGetError() == AL_NO_ERROR)
        {
            alBufferData(buffer, format, clip.Samples().data(),
                         static_cast<ALsizei>(clip.Samples().size() * sizeof(int16_t)), clip.SampleRate());
            if (ALenum error = alGetError(); error != AL_NO_ERROR)
            {
                Debug::LogWarning("The sound device cannot take " + clip.Name() + " (" + AlErrorText(error) +
                                  "); it stays silent.");
                alDeleteBuffers(1, &buffer);
                buffer = 0;
            }
        }
        else
            buffer = 0;
        buffers.emplace(clip.Serial(), buffer);
        return buffer;
    }

    void Apply(ALuint source, const VoiceSettings& settings)
    {
        // A pan is a place on the unit circle in front of the listener (relative to it), so
        // that the device pans the mono clip there; with the distance model off only the
        // direction counts.
        float pan = std::fmax(-1.0f, std::fmin(1.0f, settings.pan));
        alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
        alSourcef(source, AL_GAIN, std::fmax(0.0f, settings.gain));
        alSourcef(source, AL_PITCH, settings.pitch);
        alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(int voiceCount, std::string& error)
{
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device)
    {
        error = "no sound device can be opened";
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context))
    {
        error = "the sound device cannot make a playing context";
        return nullptr;
    }
    alDistanceModel(AL_NONE);
    alGetError();
    for (int i = 0; i < voiceCount; ++i)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break; // the device has no more: play with those it gave
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        device->sources.push_back(source);
    }
    if (device->sources.empty())
    {
        error = "the sound device gives no voices";
        return nullptr;
    }
    device->held.assign(device->sources.size(), false);
    device->playing.resize(device->sources.size());
    device->buffers.reserve(64);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}

OpenAlBackend::~OpenAlBackend() = default;

int OpenAlBackend::VoiceCount() const
{
    return static_cast<int>(device_->sources.size());
}

void OpenAlBackend::Start(int voice, const std::shared_ptr<const SoundSamples>& clip, const VoiceSettings& settings)
{
    ALuint source = device_->sources.at(static_cast<size_t>(voice));
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    device_->held[static_cast<size_t>(voice)] = false;
    device_->playing[static_cast<size_t>(voice)] = nullptr;
    if (!clip || clip->IsSilent())
        return;
    ALuint buffer = device_->BufferOf(*clip);
    if (!buffer)
        return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    device_->Apply(source, settings);
    alSourcePlay(source);
    device_->playing[static_cast<size_t>(voice)] = clip;
}

void OpenAlBackend::Change(int voice, const VoiceSettings& settings)
{
    device_->Apply(device_->sources.at(static_cast<size_t>(voice)), settings);
}

void OpenAlBackend::Stop(int voice)
{
    ALuint source = device_->sources.at(static_cast<size_t>(voice));
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    device_->held[static_cast<size_t>(voice)] = false;
    device_->playing[static_cast<size_t>(voice)] = nullptr;
}

void OpenAlBackend::Hold(int voice, bool held)
{
    ALuint source = device_->sources.at(static_cast<size_t>(voice));
    if (!device_->playing[static_cast<size_t>(voice)] || device_->held[static_cast<size_t>(voice)] == held)
        return;
    device_->held[static_cast<size_t>(voice)] = held;
    if (held)
        alSourcePause(source);
    else
        alSourcePlay(source);
}

bool OpenAlBackend::IsSounding(int voice) const
{
    if (!device_->playing[static_cast<size_t>(voice)])
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(device_->sources.at(static_cast<size_t>(voice)), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlBackend::Advance(float) {}
} // namespace Engine
