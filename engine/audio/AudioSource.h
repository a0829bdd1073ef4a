// A sound source on a scene object: plays its clip with a volume, a pitch and an optional loop,
// panned and attenuated from the listener when it is spatial. Play restarts the source's own
// voice; PlayOneShot adds an overlapping voice (a held fire, repeated hits). Disabling or
// destroying the source stops its own voice; its one-shots play to their end from where the
// source last was (a button's click outlives the screen it closes).
//
//     shotSource->PlayOneShot();           // pitch varies by pitchVariation every time
//     musicSource->Play();                 // loop = true, group = Music
#pragma once

#include <memory>

#include "engine/audio/AudioGroup.h"
#include "engine/scene/Component.h"

namespace Engine
{
class AudioClip;
class AudioMixer;

class AudioSource : public Component
{
public:
    static void Reflect(TypeBuilder<AudioSource>& b);

    // ---- playing
    // Starts the clip from its beginning on the source's own voice (stopping what that played).
    void Play();
    // Plays `clip` (the source's own clip when none) once more, over what already plays, at
    // `volumeScale` of the source's volume. Not looped, whatever `loop` says.
    void PlayOneShot(float volumeScale = 1.0f);
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Stops every voice of this source.
    void Stop();
    // Whether the source's own voice sounds (one-shots do not count).
    bool IsPlaying() const;

    // ---- settings (changes reach the voices that play)
    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    void SetClip(std::shared_ptr<AudioClip> value) { clip = std::move(value); }
    float Volume() const { return volume; }
    // Clamped to 0..1.
    void SetVolume(float value);
    float Pitch() const { return pitch; }
    // Clamped to 0.05..4.
    void SetPitch(float value);
    float PitchVariation() const { return pitchVariation; }
    void SetPitchVariation(float value) { pitchVariation = value; }
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    AudioGroup Group() const { return group; }
    void SetGroup(AudioGroup value);
    bool Spatial() const { return spatial; }
    float MinDistance() const { return minDistance; }
    float MaxDistance() const { return maxDistance; }
    void SetSpatial(bool value, float nearest = 2.0f, float farthest = 60.0f);
    bool PlaysWhilePaused() const { return playsWhilePaused; }
    void SetPlaysWhilePaused(bool value);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioMixer;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    // Each start picks a pitch up to this share above or below `pitch` (0.05: ±5 %).
    float pitchVariation = 0.0f;
    bool loop = false;
    bool playOnEnable = false;
    AudioGroup group = AudioGroup::Sound;
    // Spatial sources are panned from the listener and fade with distance: full volume up to
    // minDistance, then minDistance / distance, held from maxDistance on.
    bool spatial = false;
    float minDistance = 2.0f;
    float maxDistance = 60.0f;
    // Keeps sounding while the world is paused (music, the pause menu's own clicks).
    bool playsWhilePaused = false;

    // The source's own voice, as the mixer handed it out.
    int voice_ = -1;
    uint64_t voiceTicket_ = 0;
};
} // namespace Engine
