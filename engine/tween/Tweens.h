// Tweens: the front that makes tweens and sequences on the current world's tween system.
#pragma once

#include <functional>

#include "engine/base/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine
{
class Object;
class Transform;

// Every tween runs from the value its property has when it starts playing to `end` over
// `duration` seconds (0: it jumps to the end at its first update), with the OutQuad ease and
// scaled game time unless its handle says otherwise.
//
// A tween on a transform ends quietly (no write, no completion) once the transform's object is
// destroyed; the generic To tweens do the same for their `target` (nullptr: the caller keeps
// the property alive for as long as the tween runs).
//
// Without a tween system on the current world these log an error and return an empty handle.
class Tweens
{
public:
    // ---- transforms
    // World position.
    static Tween Move(Transform& transform, Vector3 end, float duration);
    // World y only; x and z stay free for other tweens.
    static Tween MoveY(Transform& transform, float endY, float duration);
    static Tween LocalMove(Transform& transform, Vector3 end, float duration);
    // World rotation to Euler angles (degrees), each angle the shortest way: no extra turns, and
    // a half turn goes in the positive direction.
    static Tween Rotate(Transform& transform, Vector3 endEuler, float duration);
    static Tween LocalRotate(Transform& transform, Vector3 endEuler, float duration);
    // Local scale to (end, end, end).
    static Tween ScaleUniform(Transform& transform, float end, float duration);
    // World position to `end` in `count` equal hops, each an arc of `power` units up (world
    // +Y). The ease shapes the whole motion, hops included.
    static Tween Jump(Transform& transform, Vector3 end, float power, int count, float duration);
    // The same in the parent's space (up is the parent's +Y).
    static Tween LocalJump(Transform& transform, Vector3 end, float power, int count, float duration);

    // ---- any property
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                    const Object* target = nullptr);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration,
                    const Object* target = nullptr);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration,
                    const Object* target = nullptr);
    // Euler angles (degrees), each the shortest way, as Rotate.
    static Tween ToAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endEuler,
                          float duration, const Object* target = nullptr);
    // Hops along a position property, as Jump (up is the property's +Y).
    static Tween JumpTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float power,
                        int count, float duration, const Object* target = nullptr);

    // ---- sequences and pools
    static Sequence CreateSequence();
    // Sizes the current system's pools for this many tweens and sequences at once.
    static void SetCapacity(int tweens, int sequences);

private:
    // A new pooled tween on the current system with `record` to fill in, or an empty handle
    // (and an error naming `operation`) without a system.
    static Tween Make(const char* operation, float duration, detail::TweenRecord*& record);
    // A tween of a property of `Value` (float, Vector2 or Vector3) through its accessors.
    template <class Value>
    static Tween ToProperty(std::function<Value()> getter, std::function<void(Value)> setter, Vector3 end,
                            float duration, const Object* target);
};
} // namespace Engine
