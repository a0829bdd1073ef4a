// The world's mixer: a fixed set of voices that sources play on, a master volume, a mute, and a
// mute for each group (sound effects, music). Installed on a world as its audio step, which runs
// every frame after the tweens, paused or not: it moves the backend's time on, lets finished
// voices go and keeps every voice's gain, pan and pitch in step with its source, the listener,
// the volumes and the pause.
//
// The voices, their settings and the clips they hold are made once; starting a sound takes a
// free voice (or the oldest one-shot when all are busy) and allocates nothing.
//
//     AudioMixer mixer(std::make_unique<NullAudioBackend>());
//     mixer.Install(world);
//     mixer.SetGroupMuted(AudioGroup::Music, true);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioGroup.h"
#include "engine/base/Math.h"
#include "engine/base/SoundDevice.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Systems.h"

namespace Engine
{
class AudioClip;
class AudioListener;
class AudioSource;
class World;

class AudioMixer final : public FrameUpdater
{
public:
    // Plays through `backend`; a null backend of 32 voices when none is given.
    explicit AudioMixer(std::unique_ptr<SoundDevice> backend = nullptr);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The mixer installed on `world`, or nullptr.
    static AudioMixer* Of(const World* world);
    // Becomes `world`'s audio step; Uninstall stops every voice and leaves the world. The mixer
    // must go before the world it is installed on (declare it after the world).
    void Install(World& world);
    void Uninstall();

    // ---- volumes
    float MasterVolume() const { return masterVolume_; }
    // Clamped to 0..1.
    void SetMasterVolume(float volume);
    bool Muted() const { return muted_; }
    void SetMuted(bool muted);
    bool GroupMuted(AudioGroup group) const { return groupMuted_[Index(group)]; }
    void SetGroupMuted(AudioGroup group, bool muted);

    // ---- pause
    // While the world is paused (World::SetGamePaused) every voice whose source does not play
    // while paused is held; while the application is in the background every voice is.

    // ---- what plays
    SoundDevice& Backend() { return *backend_; }
    // Voices that sound now.
    int SoundingCount() const;
    // Sounding voices started by `source`.
    int SoundingCount(const AudioSource& source) const;
    // The gain the backend was given for the sounding voice started last by `source`, or -1.
    float CurrentGain(const AudioSource& source) const;

    // ---- FrameUpdater: the audio step of a frame
    void Update(float deltaTime, float unscaledDeltaTime) override;

private:
    friend class AudioSource;
    friend class AudioListener;

    // What a voice knows of its source, kept up to date while the source lives, so that a
    // one-shot can finish after its source has gone.
    struct SourceState
    {
        float volume = 1;
        float pitch = 1;
        AudioGroup group = AudioGroup::Sound;
        bool loop = false;
        bool playsWhilePaused = false;
        bool spatial = false;
        float minDistance = 1, maxDistance = 1;
        Vector3 position{0};
    };

    struct Voice
    {
        Ref<AudioSource> source;               // none once the source has gone (a one-shot plays on)
        std::shared_ptr<const AudioClip> clip; // none: the voice is free
        SourceState state;
        uint64_t ticket = 0;   // tells a voice's uses apart
        float volumeScale = 1; // of a one-shot
        float pitchFactor = 1; // the variation drawn at the start
        bool oneShot = false;
        bool held = false;
        VoiceSettings applied; // what the backend was told last
    };

    static int Index(AudioGroup group) { return static_cast<int>(group); }

    // ---- used by sources
    void Play(AudioSource& source);
    void PlayOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale);
    void Stop(AudioSource& source);
    // The source is disabled or destroyed: its own voice stops, its one-shots play to their end.
    void Release(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    void SourceChanged(const AudioSource& source);
    // ---- used by listeners
    void ListenerEnabled(AudioListener& listener);
    void ListenerDisabled(AudioListener& listener);

    // A voice for a new sound (-1 when every voice is busy with something that cannot go).
    int TakeVoice();
    int StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
    void FreeVoice(Voice& voice, int index);
    static void Capture(const AudioSource& source, SourceState& state);
    VoiceSettings SettingsFor(const Voice& voice) const;
    void Apply(Voice& voice, int index, bool force);
    bool HoldsVoice(const Voice& voice) const;
    float NextVariation(float range);

    std::unique_ptr<SoundDevice> backend_;
    std::vector<Voice> voices_;
    World* world_ = nullptr;
    Ref<AudioListener> listener_;
    uint64_t nextTicket_ = 1;
    float masterVolume_ = 1;
    bool muted_ = false;
    std::array<bool, AudioGroupCount> groupMuted_{};
    bool paused_ = false;
    bool applicationPaused_ = false;
    uint64_t randomState_ = 0x9e3779b97f4a7c15ull; // the mixer's own, so that sound leaves the game's random alone
    bool warnedFull_ = false;
};
} // namespace Engine
