#include "game/core/FrameRate.h"

namespace Varnello::Application
{
int FramesPerSecond(FrameRate rate)
{
    switch (rate)
    {
    case FrameRate::_30: return 30;
    case FrameRate::_50: return 50;
    case FrameRate::_60: return 60;
    case FrameRate::_120: return 120;
    case FrameRate::_150: return 150;
    case FrameRate::_300: return 300;
    }
    return 60;
}
} // namespace Varnello::Application
