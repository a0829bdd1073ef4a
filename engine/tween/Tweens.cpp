// The tween front: makes tweens of transforms and of any property on the current system.
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenPools.h"
#include "engine/tween/TweenSystem.h"

namespace Engine
{
namespace
{
using detail::TweenProperty;
using detail::TweenRecord;
using detail::TweenShape;

TweenSystem* RequireSystem(const char* operation)
{
    TweenSystem* system = TweenSystem::Current();
    if (!system)
        Debug::LogError(
            fmt::format("Tweens.{} needs a tween system installed on the current world (world.tweens).", operation));
    return system;
}

float CheckedDuration(const char* operation, float duration)
{
    if (duration >= 0.0f && std::isfinite(duration))
        return duration;
    Debug::LogError(fmt::format("Tweens.{}: {} is not a duration of zero or more seconds; the tween jumps to its end.",
                                operation, duration));
    return 0.0f;
}

int CheckedHops(const char* operation, int count)
{
    if (count >= 0)
        return count;
    Debug::LogWarning(fmt::format("Tweens.{}: a jump count of {} is read as 0 (no hops).", operation, count));
    return 0;
}

void SetTarget(TweenRecord& record, const Object* target)
{
    record.hasTarget = target != nullptr;
    if (target)
        record.target = target->Token();
}

// Where a record keeps the accessors of a property of each kind.
void KeepAccessors(TweenRecord& record, std::function<float()> getter, std::function<void(float)> setter)
{
    record.property = TweenProperty::Float;
    record.getFloat = std::move(getter);
    record.setFloat = std::move(setter);
}

void KeepAccessors(TweenRecord& record, std::function<Vector2()> getter, std::function<void(Vector2)> setter)
{
    record.property = TweenProperty::Vector2;
    record.getVector2 = std::move(getter);
    record.setVector2 = std::move(setter);
}

void KeepAccessors(TweenRecord& record, std::function<Vector3()> getter, std::function<void(Vector3)> setter)
{
    record.property = TweenProperty::Vector3;
    record.getVector3 = std::move(getter);
    record.setVector3 = std::move(setter);
}

Tween OnTransform(Tween tween, TweenRecord* record, Transform& transform, TweenProperty property, TweenShape shape,
                  Vector3 end)
{
    if (!record)
        return tween;
    record->transform = &transform;
    SetTarget(*record, &transform.Owner());
    record->property = property;
    record->shape = shape;
    record->end = end;
    return tween;
}
} // namespace

Tween Tweens::Make(const char* operation, float duration, detail::TweenRecord*& record)
{
    record = nullptr;
    TweenSystem* system = RequireSystem(operation);
    if (!system)
        return {};
    detail::TweenPools& pools = *system->pools_;
    uint32_t index = pools.AllocateTween();
    record = &pools.tweens[index];
    record->duration = CheckedDuration(operation, duration);
    pools.playingTweens.push_back({index, record->generation});
    return Tween(system, system->token_, index, record->generation);
}

// ---- transforms ------------------------------------------------------------------------------

Tween Tweens::Move(Transform& transform, Vector3 end, float duration)
{
    TweenRecord* record;
    Tween tween = Make("Move", duration, record);
    return OnTransform(tween, record, transform, TweenProperty::Position, TweenShape::Line, end);
}

Tween Tweens::MoveY(Transform& transform, float endY, float duration)
{
    TweenRecord* record;
    Tween tween = Make("MoveY", duration, record);
    return OnTransform(tween, record, transform, TweenProperty::PositionY, TweenShape::Line, Vector3(endY, 0, 0));
}

Tween Tweens::LocalMove(Transform& transform, Vector3 end, float duration)
{
    TweenRecord* record;
    Tween tween = Make("LocalMove", duration, record);
    return OnTransform(tween, record, transform, TweenProperty::LocalPosition, TweenShape::Line, end);
}

Tween Tweens::Rotate(Transform& transform, Vector3 endEuler, float duration)
{
    TweenRecord* record;
    Tween tween = Make("Rotate", duration, record);
    return OnTransform(tween, record, transform, TweenProperty::Rotation, TweenShape::Angles, endEuler);
}

Tween Tweens::LocalRotate(Transform& transform, Vector3 endEuler, float duration)
{
    TweenRecord* record;
    Tween tween = Make("LocalRotate", duration, record);
    return OnTransform(tween, record, transform, TweenProperty::LocalRotation, TweenShape::Angles, endEuler);
}

Tween Tweens::ScaleUniform(Transform& transform, float end, float duration)
{
    TweenRecord* record;
    Tween tween = Make("ScaleUniform", duration, record);
    return OnTransform(tween, record, transform, TweenProperty::LocalScale, TweenShape::Line, Vector3(end));
}

Tween Tweens::Jump(Transform& transform, Vector3 end, float power, int count, float duration)
{
    TweenRecord* record;
    Tween tween = Make("Jump", duration, record);
    if (record)
    {
        record->power = power;
        record->hops = CheckedHops("Jump", count);
    }
    return OnTransform(tween, record, transform, TweenProperty::Position, TweenShape::Jump, end);
}

Tween Tweens::LocalJump(Transform& transform, Vector3 end, float power, int count, float duration)
{
    TweenRecord* record;
    Tween tween = Make("LocalJump", duration, record);
    if (record)
    {
        record->power = power;
        record->hops = CheckedHops("LocalJump", count);
    }
    return OnTransform(tween, record, transform, TweenProperty::LocalPosition, TweenShape::Jump, end);
}

// ---- any property ----------------------------------------------------------------------------

template <class Value>
Tween Tweens::ToProperty(std::function<Value()> getter, std::function<void(Value)> setter, Vector3 end, float duration,
                         const Object* target)
{
    if (!getter || !setter)
    {
        Debug::LogError("Tweens.To needs both a getter and a setter.");
        return {};
    }
    TweenRecord* record;
    Tween tween = Make("To", duration, record);
    if (!record)
        return tween;
    KeepAccessors(*record, std::move(getter), std::move(setter));
    record->end = end;
    SetTarget(*record, target);
    return tween;
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                 const Object* target)
{
    return ToProperty(std::move(getter), std::move(setter), Vector3(end, 0, 0), duration, target);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
                 const Object* target)
{
    return ToProperty(std::move(getter), std::move(setter), Vector3(end, 0), duration, target);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration,
                 const Object* target)
{
    return ToProperty(std::move(getter), std::move(setter), end, duration, target);
}

Tween Tweens::ToAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endEuler,
                       float duration, const Object* target)
{
    Tween tween = To(std::move(getter), std::move(setter), endEuler, duration, target);
    if (TweenRecord* record = tween.Record())
        record->shape = TweenShape::Angles;
    return tween;
}

Tween Tweens::JumpTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float power,
                     int count, float duration, const Object* target)
{
    Tween tween = To(std::move(getter), std::move(setter), end, duration, target);
    if (TweenRecord* record = tween.Record())
    {
        record->shape = TweenShape::Jump;
        record->power = power;
        record->hops = CheckedHops("JumpTo", count);
    }
    return tween;
}

// ---- sequences and pools ---------------------------------------------------------------------

Sequence Tweens::CreateSequence()
{
    TweenSystem* system = RequireSystem("CreateSequence");
    if (!system)
        return {};
    detail::TweenPools& pools = *system->pools_;
    uint32_t index = pools.AllocateSequence();
    uint32_t generation = pools.sequences[index].generation;
    pools.playingSequences.push_back({index, generation});
    return Sequence(system, system->token_, index, generation);
}

void Tweens::SetCapacity(int tweens, int sequences)
{
    if (TweenSystem* system = RequireSystem("SetCapacity"))
        system->SetCapacity(tweens, sequences);
}
} // namespace Engine
