// The operations of a sequence handle: building its timeline and ending it.
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/tween/TweenPools.h"
#include "engine/tween/TweenSystem.h"

namespace Engine
{
detail::SequenceRecord* Sequence::Record() const
{
    if (!system_ || !systemToken_ || !systemToken_->alive)
        return nullptr;
    detail::TweenPools& pools = *system_->pools_;
    if (index_ >= pools.sequences.size())
        return nullptr;
    detail::SequenceRecord& record = pools.sequences[index_];
    return record.inUse && record.generation == generation_ ? &record : nullptr;
}

detail::SequenceRecord* Sequence::Editable(const char* operation) const
{
    detail::SequenceRecord* record = Record();
    if (record && record->started)
    {
        Debug::LogError(fmt::format("Sequence.{}: a sequence cannot change once it has started playing.", operation));
        return nullptr;
    }
    return record;
}

bool Sequence::IsActive() const
{
    return Record() != nullptr;
}

Sequence& Sequence::Add(const Tween& tween, bool join)
{
    const char* operation = join ? "Join" : "Append";
    detail::SequenceRecord* sequence = Editable(operation);
    if (!sequence)
        return *this;
    detail::TweenRecord* member = tween.Record();
    if (!member || tween.system_ != system_)
    {
        Debug::LogError(fmt::format("Sequence.{}: the tween has ended or belongs to another tween system.", operation));
        return *this;
    }
    if (member->sequence != detail::NoSequence)
    {
        Debug::LogError(fmt::format("Sequence.{}: the tween is already part of a sequence.", operation));
        return *this;
    }
    if (member->started)
    {
        Debug::LogError(fmt::format("Sequence.{}: the tween has already started playing on its own.", operation));
        return *this;
    }
    if (member->loops < 0)
    {
        Debug::LogWarning(fmt::format("Sequence.{}: an endless tween plays once inside a sequence.", operation));
        member->loops = 1;
    }
    double start = join ? sequence->lastStart : sequence->duration;
    detail::SequenceItem item;
    item.start = start;
    item.tween = tween.index_;
    item.tweenGeneration = tween.generation_;
    sequence->items.push_back(std::move(item));
    member->sequence = index_;
    if (!join)
        sequence->lastStart = start;
    sequence->duration = std::max(sequence->duration, start + member->TotalDuration());
    return *this;
}

Sequence& Sequence::Append(const Tween& tween)
{
    return Add(tween, false);
}
Sequence& Sequence::Join(const Tween& tween)
{
    return Add(tween, true);
}

Sequence& Sequence::AppendInterval(float seconds)
{
    detail::SequenceRecord* sequence = Editable("AppendInterval");
    if (!sequence)
        return *this;
    if (!(seconds >= 0.0f))
    {
        Debug::LogError(fmt::format("Sequence.AppendInterval: {} is not a pause of zero or more seconds.", seconds));
        return *this;
    }
    sequence->lastStart = sequence->duration;
    sequence->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    detail::SequenceRecord* sequence = Editable("AppendCallback");
    if (!sequence)
        return *this;
    detail::SequenceItem item;
    item.start = sequence->duration;
    item.isCallback = true;
    item.callback = std::move(callback);
    sequence->items.push_back(std::move(item));
    sequence->lastStart = sequence->duration;
    return *this;
}

Sequence& Sequence::SetLoops(int count, LoopType)
{
    detail::SequenceRecord* sequence = Record();
    if (!sequence)
        return *this;
    if (count < -1)
        Debug::LogWarning(fmt::format("A loop count of {} is read as endless (-1).", count));
    sequence->loops = count < 0 ? -1 : std::max(1, count);
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback)
{
    if (detail::SequenceRecord* sequence = Record())
        sequence->onComplete = std::move(callback);
    return *this;
}

Sequence& Sequence::SetUpdate(bool unscaledTime)
{
    if (detail::SequenceRecord* sequence = Record())
        sequence->unscaled = unscaledTime;
    return *this;
}

float Sequence::Duration() const
{
    detail::SequenceRecord* sequence = Record();
    return sequence ? static_cast<float>(sequence->duration) : 0.0f;
}

void Sequence::Kill(bool complete)
{
    if (Record())
        system_->pools_->KillSequence(index_, complete);
}
} // namespace Engine
