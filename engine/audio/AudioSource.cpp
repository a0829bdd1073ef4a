#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"

namespace Engine
{
void AudioSource::Reflect(TypeBuilder<AudioSource>& b)
{
    b.Name("Engine.AudioSource")
        .Base<Component>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume, Range{0, 1})
        .Field("pitch", &AudioSource::pitch)
        .Field("pitchVariation", &AudioSource::pitchVariation)
        .Field("loop", &AudioSource::loop)
        .Field("playOnEnable", &AudioSource::playOnEnable)
        .Field("group", &AudioSource::group)
        .Field("spatial", &AudioSource::spatial)
        .Field("minDistance", &AudioSource::minDistance, Range{0, 10000})
        .Field("maxDistance", &AudioSource::maxDistance, Range{0, 10000})
        .Field("playsWhilePaused", &AudioSource::playsWhilePaused);
}

void AudioSource::Play()
{
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()); mixer && IsActiveAndEnabled())
        mixer->Play(*this);
}

void AudioSource::PlayOneShot(float volumeScale)
{
    PlayOneShot(clip, volumeScale);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale)
{
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()); mixer && IsActiveAndEnabled())
        mixer->PlayOneShot(*this, oneShot, volumeScale);
}

void AudioSource::Stop()
{
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->Stop(*this);
}

bool AudioSource::IsPlaying() const
{
    AudioMixer* mixer = AudioMixer::Of(GetWorld());
    return mixer && mixer->IsPlaying(*this);
}

void AudioSource::SetVolume(float value)
{
    volume = std::clamp(value, 0.0f, 1.0f);
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->SourceChanged(*this);
}

void AudioSource::SetPitch(float value)
{
    pitch = std::clamp(value, 0.05f, 4.0f);
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->SourceChanged(*this);
}

void AudioSource::SetLoop(bool value)
{
    loop = value;
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->SourceChanged(*this);
}

void AudioSource::SetGroup(AudioGroup value)
{
    group = value;
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->SourceChanged(*this);
}

void AudioSource::SetSpatial(bool value, float nearest, float farthest)
{
    spatial = value;
    minDistance = nearest;
    maxDistance = farthest;
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->SourceChanged(*this);
}

void AudioSource::SetPlaysWhilePaused(bool value)
{
    playsWhilePaused = value;
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->SourceChanged(*this);
}

void AudioSource::OnEnable()
{
    if (playOnEnable)
        Play();
}

void AudioSource::OnDisable()
{
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->Release(*this);
}

void AudioListener::OnEnable()
{
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->ListenerEnabled(*this);
}

void AudioListener::OnDisable()
{
    if (AudioMixer* mixer = AudioMixer::Of(GetWorld()))
        mixer->ListenerDisabled(*this);
}
} // namespace Engine
