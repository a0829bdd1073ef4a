// The base of everything that lives in a world and can be destroyed: scene objects and components.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace Engine
{
// Shared by an object and every handle to it; `alive` turns false when the object is destroyed.
struct LifeToken
{
    bool alive = true;
};

// Raised when a handle that refers to nothing, or to a destroyed object, is used.
class NullReferenceError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed (at the end of the frame of its destruction).
    bool IsAlive() const { return token_->alive; }
    // True from the call of Destroy until the object is gone.
    bool IsDestroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

    // Destroys `object` at the end of the frame, or after `delay` seconds of game time.
    static void Destroy(Object* object, float delay = 0.0f);

protected:
    friend class World;
    void MarkDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
    bool destroyRequested_ = false;
};
} // namespace Engine
