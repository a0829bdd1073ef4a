// The hints the tutorial shows.
#pragma once

namespace Varnello
{
enum class TutorialHintKind
{
    Shoot, // the word that pops in at a zone
    Hold,  // "HOLD TO SHOOT" with the pressing hand, while the game waits in slow motion
    Swipe, // "SWIPE TO DODGE" with the swiping hand, while the character would run into a wall
};
} // namespace Varnello
