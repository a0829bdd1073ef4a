// The damage contract: anything that a bullet may hurt carries a component implementing it.
#pragma once

namespace Varnello
{
class IDamageable
{
public:
    virtual ~IDamageable() = default;
    virtual void AcceptDamage(float damage) = 0;
};
} // namespace Varnello
