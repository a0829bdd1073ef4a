#include "engine/backends/web/PageSound.h"

#include "engine/base/Log.h"

namespace Engine
{
PageSound::PageSound(int voices, DeviceMaker makeDevice, std::function<void()> gone)
    : voices_(static_cast<size_t>(voices > 0 ? voices : 0)), makeDevice_(std::move(makeDevice)), gone_(std::move(gone))
{
}

PageSound::~PageSound()
{
    device_.reset();
    if (gone_)
        gone_();
}

void PageSound::OpenDevice()
{
    if (tried_)
        return;
    tried_ = true;
    std::string error;
    device_ = makeDevice_ ? makeDevice_(VoiceCount(), error) : nullptr;
    if (!device_)
    {
        Debug::LogWarning("No sound: " + (error.empty() ? std::string("the page has no sound device") : error) +
                          "; the game plays silent.");
        return;
    }
    // The music (and any looped voice) goes on where the player can hear it.
    for (int voice = 0; voice < VoiceCount(); ++voice)
    {
        const Voice& kept = voices_[static_cast<size_t>(voice)];
        if (!kept.clip || !OnDevice(voice))
            continue;
        device_->Start(voice, kept.clip, kept.settings);
        if (kept.held)
            device_->Hold(voice, true);
    }
}

const char* PageSound::Name() const
{
    return device_ ? device_->Name() : "the page's sound (until the first touch)";
}

bool PageSound::OnDevice(int voice) const
{
    return device_ && voice >= 0 && voice < device_->VoiceCount();
}

void PageSound::Start(int voice, const std::shared_ptr<const SoundSamples>& clip, const VoiceSettings& settings)
{
    if (voice < 0 || voice >= VoiceCount())
        return;
    // Before the device, an unlooped sound ends at once: nobody could have heard it.
    voices_[static_cast<size_t>(voice)] = Voice{device_ || settings.loop ? clip : nullptr, settings, false};
    if (OnDevice(voice))
        device_->Start(voice, clip, settings);
}

void PageSound::Change(int voice, const VoiceSettings& settings)
{
    if (voice < 0 || voice >= VoiceCount())
        return;
    voices_[static_cast<size_t>(voice)].settings = settings;
    if (OnDevice(voice))
        device_->Change(voice, settings);
}

void PageSound::Stop(int voice)
{
    if (voice < 0 || voice >= VoiceCount())
        return;
    voices_[static_cast<size_t>(voice)] = Voice{};
    if (OnDevice(voice))
        device_->Stop(voice);
}

void PageSound::Hold(int voice, bool held)
{
    if (voice < 0 || voice >= VoiceCount())
        return;
    voices_[static_cast<size_t>(voice)].held = held;
    if (OnDevice(voice))
        device_->Hold(voice, held);
}

bool PageSound::IsSounding(int voice) const
{
    if (voice < 0 || voice >= VoiceCount())
        return false;
    if (device_)
        return OnDevice(voice) && device_->IsSounding(voice);
    return voices_[static_cast<size_t>(voice)].clip != nullptr;
}

void PageSound::Advance(float seconds)
{
    if (device_)
        device_->Advance(seconds);
}
} // namespace Engine
