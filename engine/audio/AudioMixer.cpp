#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
// Changes smaller than these are not worth telling the backend.
constexpr float GainEpsilon = 1e-4f;
constexpr float PanEpsilon = 1e-3f;
constexpr float PitchEpsilon = 1e-4f;
} // namespace

AudioMixer::AudioMixer(std::unique_ptr<SoundDevice> backend) : backend_(std::move(backend))
{
    if (!backend_)
        backend_ = std::make_unique<NullAudioBackend>();
    voices_.resize(static_cast<size_t>(std::max(0, backend_->VoiceCount())));
}

AudioMixer::~AudioMixer()
{
    Uninstall();
}

AudioMixer* AudioMixer::Of(const World* world)
{
    return world ? dynamic_cast<AudioMixer*>(world->audio) : nullptr;
}

void AudioMixer::Install(World& world)
{
    if (world_ == &world)
        return;
    Uninstall();
    world.audio = this;
    world_ = &world;
}

void AudioMixer::Uninstall()
{
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].clip)
            FreeVoice(voices_[i], static_cast<int>(i));
    if (world_ && world_->audio == this)
        world_->audio = nullptr;
    world_ = nullptr;
    listener_ = nullptr;
}

// ---- volumes -------------------------------------------------------------------------------

void AudioMixer::SetMasterVolume(float volume)
{
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Update(0, 0);
}

void AudioMixer::SetMuted(bool muted)
{
    muted_ = muted;
    Update(0, 0);
}

void AudioMixer::SetGroupMuted(AudioGroup group, bool muted)
{
    groupMuted_[Index(group)] = muted;
    Update(0, 0);
}

// ---- what plays ----------------------------------------------------------------------------

int AudioMixer::SoundingCount() const
{
    int count = 0;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].clip && backend_->IsSounding(static_cast<int>(i)))
            ++count;
    return count;
}

int AudioMixer::SoundingCount(const AudioSource& source) const
{
    int count = 0;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].clip && voices_[i].source.Get() == &source && backend_->IsSounding(static_cast<int>(i)))
            ++count;
    return count;
}

float AudioMixer::CurrentGain(const AudioSource& source) const
{
    const Voice* latest = nullptr;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].clip && voices_[i].source.Get() == &source && backend_->IsSounding(static_cast<int>(i)))
            if (!latest || voices_[i].ticket > latest->ticket)
                latest = &voices_[i];
    return latest ? latest->applied.gain : -1.0f;
}

// ---- sources -------------------------------------------------------------------------------

void AudioMixer::Play(AudioSource& source)
{
    // The source's own voice is reused when it still plays for it.
    if (source.voice_ >= 0 && static_cast<size_t>(source.voice_) < voices_.size())
    {
        Voice& own = voices_[static_cast<size_t>(source.voice_)];
        if (own.ticket == source.voiceTicket_ && own.source.Get() == &source)
            FreeVoice(own, source.voice_);
    }
    source.voice_ = StartVoice(source, source.clip, 1.0f, false);
    source.voiceTicket_ = source.voice_ >= 0 ? voices_[static_cast<size_t>(source.voice_)].ticket : 0;
}

void AudioMixer::PlayOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    StartVoice(source, clip ? clip : source.clip, std::max(0.0f, volumeScale), true);
}

void AudioMixer::Stop(AudioSource& source)
{
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].clip && voices_[i].source.Get() == &source)
            FreeVoice(voices_[i], static_cast<int>(i));
    source.voice_ = -1;
    source.voiceTicket_ = 0;
}

void AudioMixer::Release(AudioSource& source)
{
    for (size_t i = 0; i < voices_.size(); ++i)
    {
        Voice& voice = voices_[i];
        if (!voice.clip || voice.source.Get() != &source)
            continue;
        if (voice.oneShot)
        {
            Capture(source, voice.state);
            voice.source = nullptr;
        }
        else
            FreeVoice(voice, static_cast<int>(i));
    }
    source.voice_ = -1;
    source.voiceTicket_ = 0;
}

bool AudioMixer::IsPlaying(const AudioSource& source) const
{
    if (source.voice_ < 0 || static_cast<size_t>(source.voice_) >= voices_.size())
        return false;
    const Voice& own = voices_[static_cast<size_t>(source.voice_)];
    return own.clip && own.ticket == source.voiceTicket_ && backend_->IsSounding(source.voice_);
}

void AudioMixer::SourceChanged(const AudioSource& source)
{
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].clip && voices_[i].source.Get() == &source)
            Apply(voices_[i], static_cast<int>(i), false);
}

int AudioMixer::TakeVoice()
{
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].clip || !backend_->IsSounding(static_cast<int>(i)))
        {
            if (voices_[i].clip)
                FreeVoice(voices_[i], static_cast<int>(i));
            return static_cast<int>(i);
        }
    // All busy: the oldest one-shot goes, else the oldest voice that is not looped.
    int oldest = -1;
    for (int pass = 0; pass < 2 && oldest < 0; ++pass)
        for (size_t i = 0; i < voices_.size(); ++i)
        {
            const Voice& voice = voices_[i];
            bool candidate = pass == 0 ? voice.oneShot : !voice.applied.loop;
            if (candidate && (oldest < 0 || voice.ticket < voices_[static_cast<size_t>(oldest)].ticket))
                oldest = static_cast<int>(i);
        }
    if (oldest >= 0)
        FreeVoice(voices_[static_cast<size_t>(oldest)], oldest);
    return oldest;
}

int AudioMixer::StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot)
{
    if (!clip || clip->IsSilent())
        return -1;
    int index = TakeVoice();
    if (index < 0)
    {
        if (!warnedFull_)
            Debug::LogWarning("Every voice of the mixer plays a looped sound; " + clip->Name() + " is not played.");
        warnedFull_ = true;
        return -1;
    }
    Voice& voice = voices_[static_cast<size_t>(index)];
    voice.source = &source;
    voice.clip = clip;
    voice.ticket = nextTicket_++;
    voice.volumeScale = volumeScale;
    voice.pitchFactor = 1.0f + NextVariation(source.pitchVariation);
    voice.oneShot = oneShot;
    Capture(source, voice.state);
    voice.held = HoldsVoice(voice);
    voice.applied = SettingsFor(voice);
    backend_->Start(index, voice.clip, voice.applied);
    if (voice.held)
        backend_->Hold(index, true);
    return index;
}

void AudioMixer::FreeVoice(Voice& voice, int index)
{
    backend_->Stop(index);
    voice.source = nullptr;
    voice.clip = nullptr;
    voice.held = false;
}

// ---- mixing --------------------------------------------------------------------------------

bool AudioMixer::HoldsVoice(const Voice& voice) const
{
    return applicationPaused_ || (paused_ && !voice.state.playsWhilePaused);
}

void AudioMixer::Capture(const AudioSource& source, SourceState& state)
{
    state.volume = source.volume;
    state.pitch = source.pitch;
    state.group = source.group;
    state.loop = source.loop;
    state.playsWhilePaused = source.playsWhilePaused;
    state.spatial = source.spatial;
    state.minDistance = source.minDistance;
    state.maxDistance = source.maxDistance;
    if (source.spatial)
        state.position = source.GetTransform().Position();
}

VoiceSettings AudioMixer::SettingsFor(const Voice& voice) const
{
    const SourceState& state = voice.state;
    VoiceSettings settings;
    settings.pitch = std::clamp(state.pitch * voice.pitchFactor, 0.05f, 4.0f);
    settings.loop = !voice.oneShot && state.loop;
    float gain = state.volume * voice.volumeScale * masterVolume_;
    if (muted_ || groupMuted_[Index(state.group)])
        gain = 0;
    const AudioListener* listener = listener_.Get();
    if (state.spatial && listener && gain > 0)
    {
        const Transform& ears = listener->GetTransform();
        Vector3 local = glm::inverse(ears.Rotation()) * (state.position - ears.Position());
        float distance = glm::length(local);
        if (distance > 1e-4f)
            settings.pan = std::clamp(local.x / distance, -1.0f, 1.0f);
        float nearest = std::max(state.minDistance, 1e-3f);
        float heard = std::clamp(distance, nearest, std::max(nearest, state.maxDistance));
        gain *= nearest / heard;
    }
    settings.gain = gain;
    return settings;
}

void AudioMixer::Apply(Voice& voice, int index, bool force)
{
    if (const AudioSource* source = voice.source.Get())
        Capture(*source, voice.state);
    VoiceSettings settings = SettingsFor(voice);
    const VoiceSettings& last = voice.applied;
    if (force || std::fabs(settings.gain - last.gain) > GainEpsilon ||
        std::fabs(settings.pan - last.pan) > PanEpsilon || std::fabs(settings.pitch - last.pitch) > PitchEpsilon ||
        settings.loop != last.loop)
    {
        voice.applied = settings;
        backend_->Change(index, settings);
    }
    bool held = HoldsVoice(voice);
    if (held != voice.held)
    {
        voice.held = held;
        backend_->Hold(index, held);
    }
}

void AudioMixer::Update(float, float unscaledDeltaTime)
{
    applicationPaused_ = world_ && world_->InBackground();
    paused_ = world_ && world_->GamePaused();
    if (unscaledDeltaTime > 0)
        backend_->Advance(unscaledDeltaTime);
    for (size_t i = 0; i < voices_.size(); ++i)
    {
        Voice& voice = voices_[i];
        if (!voice.clip)
            continue;
        int index = static_cast<int>(i);
        // A voice whose clip ended, or whose source has gone (unless it is a one-shot), is
        // free again.
        if ((!voice.source && !voice.oneShot) || !backend_->IsSounding(index))
        {
            FreeVoice(voice, index);
            continue;
        }
        Apply(voice, index, false);
    }
}

float AudioMixer::NextVariation(float range)
{
    if (range <= 0)
        return 0;
    // xorshift64*: a uniform draw in [-range, range].
    randomState_ ^= randomState_ >> 12;
    randomState_ ^= randomState_ << 25;
    randomState_ ^= randomState_ >> 27;
    uint64_t bits = (randomState_ * 0x2545f4914f6cdd1dull) >> 40; // 24 bits
    float unit = static_cast<float>(bits) / static_cast<float>(1u << 24);
    return (unit * 2.0f - 1.0f) * std::min(range, 0.9f);
}

// ---- listeners -----------------------------------------------------------------------------

void AudioMixer::ListenerEnabled(AudioListener& listener)
{
    if (!listener_)
        listener_ = &listener;
}

void AudioMixer::ListenerDisabled(AudioListener& listener)
{
    if (listener_.Get() == &listener)
        listener_ = nullptr;
}
} // namespace Engine
