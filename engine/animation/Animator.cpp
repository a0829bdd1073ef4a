// The animator component: parameter access and the hand-over to its runtime.
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorRuntime.h"
#include "engine/base/Hash.h"

namespace Engine
{
using Kind = AnimatorParameterKind;

Animator::Animator() = default;

Animator::~Animator()
{
    AnimationSystem::Withdraw(*this);
}

detail::AnimatorRuntime* Animator::Runtime() const
{
    if (!runtime_)
        runtime_ = std::make_unique<detail::AnimatorRuntime>(const_cast<Animator&>(*this));
    // A controller assigned during an update is bound at the next one.
    if (!runtime_->Updating() && runtime_->BoundController() != controller.get())
        runtime_->Bind(controller);
    return runtime_.get();
}

void Animator::SetFloat(int id, float value)
{
    Runtime()->SetValue(id, {}, Kind::Float, value);
}
void Animator::SetBool(int id, bool value)
{
    Runtime()->SetValue(id, {}, Kind::Bool, value ? 1.0f : 0.0f);
}
float Animator::GetFloat(int id) const
{
    return Runtime()->GetValue(id, {}, Kind::Float);
}
bool Animator::GetBool(int id) const
{
    return Runtime()->GetValue(id, {}, Kind::Bool) != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value)
{
    Runtime()->SetValue(StringToHash(name), name, Kind::Float, value);
}
void Animator::SetBool(std::string_view name, bool value)
{
    Runtime()->SetValue(StringToHash(name), name, Kind::Bool, value ? 1.0f : 0.0f);
}
float Animator::GetFloat(std::string_view name) const
{
    return Runtime()->GetValue(StringToHash(name), name, Kind::Float);
}
bool Animator::GetBool(std::string_view name) const
{
    return Runtime()->GetValue(StringToHash(name), name, Kind::Bool) != 0.0f;
}

bool Animator::HasParameter(int id) const
{
    return Runtime()->HasParameter(id);
}

int Animator::LayerCount() const
{
    return Runtime()->LayerCount();
}

const AnimatorStateInfo& Animator::GetCurrentStateInfo(int layer) const
{
    return Runtime()->CurrentStateInfo(layer);
}

bool Animator::IsInTransition(int layer) const
{
    return Runtime()->InTransition(layer);
}

void Animator::OnEnable()
{
    AnimationSystem::Enrol(*this);
}

void Animator::OnDisable()
{
    AnimationSystem::Withdraw(*this);
}

void Animator::Advance(float deltaTime)
{
    Runtime()->Update(deltaTime);
}
} // namespace Engine
