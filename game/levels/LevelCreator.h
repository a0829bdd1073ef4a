// Creates copies of level templates.
#pragma once

namespace Varnello
{
class Level;

class ILevelCreator
{
public:
    virtual ~ILevelCreator() = default;
    virtual Level* CreateLevel(Level& prefab) = 0;
};

class LevelCreator : public ILevelCreator
{
public:
    // A copy of the template at the template's own position and rotation, without a parent;
    // its object carries the name the engine gives a copy ("<template>(copy)").
    Level* CreateLevel(Level& prefab) override;
};
} // namespace Varnello
