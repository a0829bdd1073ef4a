// Carried by the root of every pooled template: the kind under which the object is returned.
#pragma once

#include "game/pool/PolledObjectType.h"

namespace ObjectPool
{
class IPooledObject
{
public:
    virtual ~IPooledObject() = default;
    virtual PolledObjectType Type() const = 0;
};
} // namespace ObjectPool
