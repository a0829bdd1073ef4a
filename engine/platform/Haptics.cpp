#include "engine/platform/Haptics.h"

#include <algorithm>

#include "engine/platform/HapticsSetup.h"

namespace Engine
{
namespace
{
struct HapticState
{
    HapticDevice* device = nullptr;
    bool enabled = true;
};

HapticState& State()
{
    static HapticState state;
    return state;
}
} // namespace

void Haptics::Vibrate(float strength, float seconds)
{
    HapticState& state = State();
    if (!state.device || !state.enabled || !(seconds > 0))
        return;
    state.device->Buzz(std::clamp(strength, 0.0f, 1.0f), seconds);
}

bool Haptics::Enabled()
{
    return State().enabled;
}

void Haptics::SetEnabled(bool enabled)
{
    State().enabled = enabled;
}

void HapticsSetup::Install(HapticDevice* device)
{
    State().device = device;
}

HapticDevice* HapticsSetup::Installed()
{
    return State().device;
}
} // namespace Engine
