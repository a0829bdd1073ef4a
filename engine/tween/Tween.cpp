// The operations of a tween handle.
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/tween/TweenPools.h"
#include "engine/tween/TweenSystem.h"

namespace Engine
{
detail::TweenRecord* Tween::Record() const
{
    if (!system_ || !systemToken_ || !systemToken_->alive)
        return nullptr;
    detail::TweenPools& pools = *system_->pools_;
    if (index_ >= pools.tweens.size())
        return nullptr;
    detail::TweenRecord& record = pools.tweens[index_];
    return record.inUse && record.generation == generation_ ? &record : nullptr;
}

bool Tween::IsActive() const
{
    return Record() != nullptr;
}

Tween& Tween::SetEase(Ease ease)
{
    if (detail::TweenRecord* record = Record())
        record->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType)
{
    detail::TweenRecord* record = Record();
    if (!record)
        return *this;
    if (record->sequence != detail::NoSequence)
    {
        // Its slot in the sequence was measured when it joined.
        Debug::LogWarning("The loops of a tween cannot change once it is part of a sequence.");
        return *this;
    }
    if (count < -1)
        Debug::LogWarning(fmt::format("A loop count of {} is read as endless (-1).", count));
    record->loops = count < 0 ? -1 : std::max(1, count);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    if (detail::TweenRecord* record = Record())
        record->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime)
{
    if (detail::TweenRecord* record = Record())
        record->unscaled = unscaledTime;
    return *this;
}

void Tween::Kill(bool complete)
{
    if (Record())
        system_->pools_->KillTween(index_, complete);
}
} // namespace Engine
