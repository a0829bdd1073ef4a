// Easing curves: how a tween's progress maps to the share of the change applied.
#pragma once

#include "engine/base/Reflection.h"

namespace Engine
{
enum class Ease
{
    Linear,
    InQuad,
    OutQuad, // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,  // pulls back before it starts
    OutBack, // overshoots, then settles
    InOutBack,
};

inline EnumDesc ReflectEnum(Ease)
{
    return {"Engine.Ease",
            {{"Linear", 0},
             {"InQuad", 1},
             {"OutQuad", 2},
             {"InOutQuad", 3},
             {"InCubic", 4},
             {"OutCubic", 5},
             {"InOutCubic", 6},
             {"InSine", 7},
             {"OutSine", 8},
             {"InOutSine", 9},
             {"InBack", 10},
             {"OutBack", 11},
             {"InOutBack", 12}}};
}

// The eased share for progress `t` (clamped to 0..1). Every curve gives 0 at 0 and 1 at 1; the
// back curves leave 0..1 in between.
float ApplyEase(Ease ease, float t);
} // namespace Engine
