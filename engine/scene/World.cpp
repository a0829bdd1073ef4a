#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <unordered_map>

#include "engine/base/AllocationCounter.h"
#include "engine/base/Guarded.h"
#include "engine/base/Log.h"

namespace Engine
{
namespace
{
World* currentWorld = nullptr;

using FigureClock = std::chrono::steady_clock;
double SecondsSince(FigureClock::time_point start)
{
    return std::chrono::duration<double>(FigureClock::now() - start).count();
}
// More steps than this in one frame means the game fell behind; the rest of the time is dropped.
constexpr int MaxPhysicsStepsPerFrame = 8;

// Maps each object of a copied tree to its copy.
class TreeCloneContext final : public CloneContext
{
public:
    std::unordered_map<const void*, void*> copies;
    void* Remap(void* object) override
    {
        auto it = copies.find(object);
        return it == copies.end() ? object : it->second;
    }
};

std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, TreeCloneContext& context,
                                       std::vector<std::pair<const Component*, Component*>>& pairs)
{
    auto copy = std::make_unique<SceneObject>(original.Name());
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    context.copies[static_cast<const Object*>(&original)] = static_cast<Object*>(copy.get());
    for (const auto& component : original.Components())
    {
        const Component& source = *component;
        const TypeInfo* type = TypeRegistry::FindById(typeid(source));
        if (!type || !type->create)
        {
            Debug::LogError("The component type " + ReadableTypeName(typeid(source)) +
                            " is not registered and cannot be copied.");
            continue;
        }
        std::unique_ptr<Component> made(static_cast<Component*>(type->create()));
        made->SetEnabled(component->Enabled());
        context.copies[static_cast<const Object*>(component.get())] = static_cast<Object*>(made.get());
        pairs.emplace_back(component.get(), made.get());
        copy->AddComponent(std::move(made));
    }
    for (const auto& child : original.Children())
    {
        copy->AdoptChild(CloneTree(*child, context, pairs));
    }
    return copy;
}

void CopyFields(const std::vector<std::pair<const Component*, Component*>>& pairs, TreeCloneContext& context)
{
    for (auto [original, copy] : pairs)
    {
        const TypeInfo* type = TypeRegistry::FindById(typeid(*original));
        for (const FieldInfo& field : type->fields)
            if (field.serialized && field.type->ops.copy)
                field.type->ops.copy(*field.type, field.address(copy), field.address(const_cast<Component*>(original)),
                                     context);
    }
}
} // namespace

namespace detail
{
Component* MatchingComponent(const Component& original, SceneObject& copy)
{
    const auto& components = original.Owner().Components();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &original)
            return i < copy.Components().size() ? copy.Components()[i].get() : nullptr;
    return nullptr;
}
} // namespace detail

World::World()
{
    previous_ = currentWorld;
    currentWorld = this;
}

World::~World()
{
    MakeCurrent();
    // Everything leaves with its disabling and destruction hooks.
    while (!roots_.empty())
    {
        for (const auto& root : roots_)
            Destroy(root.get());
        FlushDestroyed();
        if (!roots_.empty() && destroyQueue_.empty())
            roots_.clear();
    }
    routines_.StopEverything();
    currentWorld = previous_ == this ? nullptr : previous_;
}

World* World::Current()
{
    return currentWorld;
}
void World::MakeCurrent()
{
    currentWorld = this;
}

void World::Invoke(Component& component, void (Component::*hook)())
{
    Guarded([&] { (component.*hook)(); });
}

// ---- objects -------------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string name, Transform* parent)
{
    SceneObject* object = Attach(std::make_unique<SceneObject>(std::move(name)), parent);
    Activate(*object);
    return object;
}

SceneObject* World::Attach(std::unique_ptr<SceneObject> object, Transform* parent)
{
    SceneObject* attached = object.get();
    EnterWorld(*attached);
    SceneObject* parentObject = parent ? &parent->Owner() : nullptr;
    if (parentObject && parentObject->world_ == this)
    {
        attached->parent_ = parentObject;
        parentObject->children_.push_back(std::move(object));
    }
    else
    {
        attached->parent_ = nullptr;
        roots_.push_back(std::move(object));
    }
    attached->transform_.Moved();
    return attached;
}

void World::EnterWorld(SceneObject& object)
{
    object.world_ = this;
    for (const auto& component : object.components_)
        RegisterComponent(*component);
    for (const auto& child : object.children_)
        EnterWorld(*child);
}

void World::RegisterComponent(Component& component)
{
    component.worldIndex_ = components_.size();
    components_.push_back(&component);
    frameHooks_.Join(component, component.frameHookIndex_);
    physicsHooks_.Join(component, component.physicsHookIndex_);
}

void World::UnregisterComponent(Component& component)
{
    if (component.worldIndex_ < components_.size() && components_[component.worldIndex_] == &component)
    {
        components_[component.worldIndex_] = nullptr;
        ++deadComponents_;
    }
    frameHooks_.Leave(component.frameHookIndex_);
    physicsHooks_.Leave(component.physicsHookIndex_);
}

// ---- hook lists ----------------------------------------------------------------------------

namespace
{
constexpr size_t NotListed = SIZE_MAX;
}

void World::HookList::Join(Component& component, size_t& index)
{
    index = components.size();
    components.push_back(&component);
}

void World::HookList::Leave(size_t& index)
{
    if (index == NotListed || index >= components.size())
        return;
    components[index] = nullptr;
    index = NotListed;
    ++emptied;
}

void World::HookList::Squeeze(size_t Component::*index)
{
    if (emptied <= 64 || emptied * 2 <= components.size())
        return;
    std::erase(components, nullptr);
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->*index = i;
    emptied = 0;
}

SceneObject* World::Instantiate(const SceneObject& original)
{
    Vector3 position = original.GetTransform().Position();
    Quaternion rotation = original.GetTransform().Rotation();
    return Instantiate(original, position, rotation, nullptr);
}

SceneObject* World::AttachCopy(const SceneObject& original, Transform* parent)
{
    TreeCloneContext context;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::unique_ptr<SceneObject> copy = CloneTree(original, context, pairs);
    copy->SetName(original.Name() + "(copy)");
    CopyFields(pairs, context);
    return Attach(std::move(copy), parent);
}

SceneObject* World::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays)
{
    SceneObject* attached = AttachCopy(original, parent);
    if (worldPositionStays)
    {
        attached->GetTransform().SetPosition(original.GetTransform().Position());
        attached->GetTransform().SetRotation(original.GetTransform().Rotation());
    }
    Activate(*attached);
    return attached;
}

SceneObject* World::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent)
{
    SceneObject* attached = AttachCopy(original, parent);
    attached->GetTransform().SetPosition(position);
    attached->GetTransform().SetRotation(rotation);
    Activate(*attached);
    return attached;
}

std::vector<SceneObject*> World::InstantiateRoots(const std::vector<const SceneObject*>& originals)
{
    TreeCloneContext context;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::vector<std::unique_ptr<SceneObject>> copies;
    for (const SceneObject* original : originals)
        copies.push_back(CloneTree(*original, context, pairs));
    CopyFields(pairs, context);
    std::vector<SceneObject*> attached;
    for (auto& copy : copies)
        attached.push_back(Attach(std::move(copy), nullptr));
    for (SceneObject* object : attached)
        if (object->IsAlive())
            Activate(*object);
    return attached;
}

void World::Destroy(Object* object, float delay)
{
    if (!object || !object->IsAlive() || object->destroyRequested_)
        return;
    if (delay > 0.0f)
    {
        // Counted from the moment the caller acts (a routine's step keeps the rest of its frame).
        DelayedDestroy entry{routines_.StepTime(clock_.gameTime) + delay, nullptr, nullptr};
        if (auto* sceneObject = dynamic_cast<SceneObject*>(object))
            entry.object = sceneObject;
        else if (auto* component = dynamic_cast<Component*>(object))
            entry.component = component;
        delayedDestroys_.push_back(std::move(entry));
        return;
    }
    object->destroyRequested_ = true;
    destroyQueue_.emplace_back(object, object->Token());
}

void World::DontDestroyOnLoad(SceneObject* object)
{
    if (!object)
        return;
    while (object->parent_)
        object = object->parent_; // the whole tree survives with its root
    object->survivesLoading_ = true;
}

void World::ClearScene()
{
    for (const auto& root : roots_)
        if (!root->survivesLoading_)
            Destroy(root.get());
}

SceneObject* World::FindRoot(const std::string& name) const
{
    for (const auto& root : roots_)
        if (root->activeInHierarchy_ && root->Name() == name)
            return root.get();
    return nullptr;
}

// ---- activity ------------------------------------------------------------------------------

std::vector<Component*>& World::Scratch()
{
    if (scratchDepth_ == scratch_.size())
        scratch_.emplace_back();
    std::vector<Component*>& list = scratch_[scratchDepth_++];
    list.clear();
    return list;
}

void World::ReleaseScratch()
{
    --scratchDepth_;
}

// The components of every object of the tree that is active in its hierarchy, in hierarchy order.
static void CollectActive(SceneObject& object, std::vector<Component*>& out)
{
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& component : object.Components())
        out.push_back(component.get());
    for (const auto& child : object.Children())
        CollectActive(*child, out);
}

void World::Activate(SceneObject& object)
{
    // Mark the tree first, so that hooks see a consistent hierarchy.
    struct Marker
    {
        static void Mark(SceneObject& o, bool parentActive)
        {
            o.activeInHierarchy_ = o.activeSelf_ && parentActive;
            for (const auto& child : o.children_)
                Mark(*child, o.activeInHierarchy_);
        }
    };
    bool parentActive = !object.parent_ || object.parent_->activeInHierarchy_;
    Marker::Mark(object, parentActive);
    std::vector<Component*>& components = Scratch();
    CollectActive(object, components);
    for (size_t i = 0; i < components.size(); ++i)
    {
        Component* component = components[i];
        // A hook may have destroyed or deactivated what comes later.
        if (!component->owner_->activeInHierarchy_ || component->destroyRequested_)
            continue;
        if (!component->created_)
        {
            component->created_ = true;
            Invoke(*component, &Component::OnCreate);
        }
        if (component->enabled_ && !component->enabledInWorld_ && component->owner_->activeInHierarchy_)
            EnableComponent(*component);
    }
    ReleaseScratch();
}

void World::Deactivate(SceneObject& object)
{
    std::vector<Component*>& components = Scratch();
    CollectActive(object, components);
    struct Marker
    {
        static void Clear(SceneObject& o)
        {
            o.activeInHierarchy_ = false;
            for (const auto& child : o.children_)
                Clear(*child);
        }
    };
    Marker::Clear(object);
    for (Component* component : components)
    {
        if (component->enabledInWorld_)
            DisableComponent(*component);
        routines_.StopAll(*component);
    }
    ReleaseScratch();
}

void World::EnableComponent(Component& component)
{
    component.enabledInWorld_ = true;
    Invoke(component, &Component::OnEnable);
    if (!component.firstFrameDone_ && !component.firstFramePending_)
    {
        component.firstFramePending_ = true;
        firstFramePending_.emplace_back(&component);
    }
}

void World::DisableComponent(Component& component)
{
    component.enabledInWorld_ = false;
    Invoke(component, &Component::OnDisable);
}

// ---- destruction ---------------------------------------------------------------------------

void World::DestroyObjectTree(SceneObject& object)
{
    object.destroyRequested_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i)
    {
        Component& component = *object.components_[i];
        component.destroyRequested_ = true;
        if (component.enabledInWorld_)
            DisableComponent(component);
    }
    for (size_t i = 0; i < object.components_.size(); ++i)
    {
        Component& component = *object.components_[i];
        if (component.created_ && component.IsAlive())
            Invoke(component, &Component::OnDestroy);
        routines_.StopAll(component);
    }
    for (size_t i = 0; i < object.children_.size(); ++i)
        DestroyObjectTree(*object.children_[i]);
    for (const auto& component : object.components_)
    {
        routines_.StopAll(*component);
        component->MarkDead();
        UnregisterComponent(*component);
    }
    object.activeInHierarchy_ = false;
    object.MarkDead();
}

void World::DestroyNow(Object& target)
{
    if (auto* object = dynamic_cast<SceneObject*>(&target))
    {
        DestroyObjectTree(*object);
        auto& owner = object->parent_ ? object->parent_->children_ : roots_;
        for (auto it = owner.begin(); it != owner.end(); ++it)
            if (it->get() == object)
            {
                std::unique_ptr<SceneObject> gone = std::move(*it);
                owner.erase(it);
                break; // `gone` deletes the tree here
            }
        return;
    }
    auto* component = dynamic_cast<Component*>(&target);
    if (!component)
        return;
    component->destroyRequested_ = true;
    if (component->enabledInWorld_)
        DisableComponent(*component);
    if (component->created_)
        Invoke(*component, &Component::OnDestroy);
    routines_.StopAll(*component);
    component->MarkDead();
    UnregisterComponent(*component);
    auto& list = component->owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component)
        {
            std::unique_ptr<Component> gone = std::move(*it);
            list.erase(it);
            break;
        }
}

void World::FlushDestroyed()
{
    // Delayed destructions that are due join the queue.
    for (size_t i = 0; i < delayedDestroys_.size();)
    {
        DelayedDestroy& entry = delayedDestroys_[i];
        if (entry.dueTime <= clock_.gameTime + 1e-6)
        {
            Object* target =
                entry.object ? static_cast<Object*>(entry.object.Get()) : static_cast<Object*>(entry.component.Get());
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
            Destroy(target);
        }
        else
        {
            ++i;
        }
    }
    // Hooks of destroyed objects may destroy more: repeat until nothing is left.
    while (!destroyQueue_.empty())
    {
        // The queue and its spare trade places, so that their storage is kept from frame to frame.
        destroyBatch_.clear();
        destroyBatch_.swap(destroyQueue_);
        for (auto& [object, token] : destroyBatch_)
            if (token->alive)
                DestroyNow(*object);
        destroyBatch_.clear();
    }
    if (deadComponents_ > 64 && deadComponents_ * 2 > components_.size())
    {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i)
            components_[i]->worldIndex_ = i;
        deadComponents_ = 0;
    }
    frameHooks_.Squeeze(&Component::frameHookIndex_);
    physicsHooks_.Squeeze(&Component::physicsHookIndex_);
}

// ---- the frame -----------------------------------------------------------------------------

void World::RunFirstFrameHooks(bool paused)
{
    for (int round = 0; round < 32 && !firstFramePending_.empty(); ++round)
    {
        firstFrameBatch_.clear();
        firstFrameBatch_.swap(firstFramePending_);
        auto earlier = [](const Ref<Component>& a, const Ref<Component>& b)
        {
            int left = a ? a->StartupOrder() : 0;
            int right = b ? b->StartupOrder() : 0;
            return left < right;
        };
        // Sorting keeps creation order among equals (and needs memory of its own): skipped when
        // the batch is in order already, as it mostly is.
        if (!std::is_sorted(firstFrameBatch_.begin(), firstFrameBatch_.end(), earlier))
            std::stable_sort(firstFrameBatch_.begin(), firstFrameBatch_.end(), earlier);
        for (const Ref<Component>& pending : firstFrameBatch_)
        {
            Component* component = pending.Get();
            if (!component)
                continue;
            if (paused && !component->RunsWhilePaused())
            {
                heldBack_.push_back(pending); // its first frame comes when the world goes on
                continue;
            }
            component->firstFramePending_ = false;
            if (component->firstFrameDone_ || !component->enabledInWorld_ || component->destroyRequested_)
                continue;
            component->firstFrameDone_ = true;
            Invoke(*component, &Component::OnFirstFrame);
        }
        firstFrameBatch_.clear();
    }
    if (!heldBack_.empty())
    {
        firstFramePending_.insert(firstFramePending_.end(), heldBack_.begin(), heldBack_.end());
        heldBack_.clear();
    }
}

void World::RunPhysicsSteps()
{
    int steps = 0;
    while (clock_.physicsTime + Time::FixedDeltaTime <= clock_.gameTime + 1e-9)
    {
        if (++steps > MaxPhysicsStepsPerFrame)
        {
            clock_.physicsTime = clock_.gameTime;
            break;
        }
        clock_.physicsTime += Time::FixedDeltaTime;
        clock_.inPhysicsStep = true;
        const FigureClock::time_point stepStart = FigureClock::now();
        // Components made by a hook wait for the next step; one whose hook turns out to be the
        // default one leaves the list.
        for (size_t i = 0, count = physicsHooks_.components.size(); i < count; ++i)
            if (Component* component = physicsHooks_.components[i])
                if (component->firstFrameDone_ && component->enabledInWorld_ && !component->destroyRequested_)
                {
                    Invoke(*component, &Component::OnPhysicsStep);
                    if (component->physicsStepHookEmpty_)
                        physicsHooks_.Leave(component->physicsHookIndex_);
                }
        if (physics)
        {
            physics->Simulate(Time::FixedDeltaTime);
            physics->DispatchContacts();
        }
        routines_.ResumeAfterPhysicsStep();
        clock_.inPhysicsStep = false;
        lastFrame_.physicsStepSeconds = SecondsSince(stepStart);
        ++lastFrame_.physicsSteps;
    }
    if (physics)
        physics->AfterSteps();
}

void World::RunFrameHooks(bool paused)
{
    for (size_t i = 0, count = frameHooks_.components.size(); i < count; ++i)
        if (Component* component = frameHooks_.components[i])
            if (component->firstFrameDone_ && component->enabledInWorld_ && !component->destroyRequested_ &&
                (!paused || component->RunsWhilePaused()))
            {
                Invoke(*component, &Component::OnFrame);
                if (component->frameHookEmpty_)
                    frameHooks_.Leave(component->frameHookIndex_);
            }
}

void World::RunFrame(float unscaledDeltaTime)
{
    MakeCurrent();
    const FigureClock::time_point frameStart = FigureClock::now();
    const uint64_t allocationsBefore = AllocationCounter::Total();
    lastFrame_.physicsSteps = 0;

    // 1. Platform events and the pointer of the frame (it sees the clock of the frame before).
    if (platform)
        platform->PollEvents();

    // A paused frame passes no game time and runs only what runs while paused (see World.h).
    // A pause or resume asked for during a frame takes effect from the next one.
    const bool paused = gamePaused_;
    clock_.unscaledDeltaTime = unscaledDeltaTime;
    clock_.deltaTime = paused ? 0.0f : unscaledDeltaTime * clock_.timeScale;
    clock_.unscaledTime += unscaledDeltaTime;
    clock_.gameTime += clock_.deltaTime;
    ++clock_.frameCount;

    // 2. First-frame hooks of components enabled since the last frame.
    RunFirstFrameHooks(paused);

    // 3. Physics steps that the game time owes: step hooks, simulation, contacts, waiting routines.
    RunPhysicsSteps();

    // 4. The pointer to the UI's widgets, so that their clicks are raised before the frame hooks.
    if (ui)
        ui->Dispatch(*this);

    // 5. Frame hooks, then routines waiting for a frame or for seconds that have passed.
    RunFrameHooks(paused);
    if (!paused)
        routines_.ResumeAfterFrame(clock_.gameTime, clock_.frameCount);

    // 6. Animation controllers, then tweens, then audio (voices follow their sources; it runs
    //    paused or not, holding what the pause holds).
    if (animation && !paused)
        animation->Update(clock_.deltaTime, clock_.unscaledDeltaTime);
    if (tweens && !paused)
        tweens->Update(clock_.deltaTime, clock_.unscaledDeltaTime);
    if (audio)
        audio->Update(clock_.deltaTime, clock_.unscaledDeltaTime);

    // 7. Rendering: the scene, then the UI.
    if (renderer)
        renderer->Render(*this);
    lastFrame_.drawCalls = renderer ? renderer->LastDrawCalls() : -1;
    lastFrame_.triangles = renderer ? renderer->LastTriangles() : -1;

    // 8. Routines waiting for the end of the frame.
    if (!paused)
        routines_.ResumeAtEndOfFrame();

    // 9. Deferred destruction.
    FlushDestroyed();

    lastFrame_.frameSeconds = SecondsSince(frameStart);
    lastFrame_.allocations =
        AllocationCounter::Counting() ? static_cast<int64_t>(AllocationCounter::Total() - allocationsBefore) : -1;
}

size_t World::ObjectCount() const
{
    struct Counter
    {
        static size_t Tree(const SceneObject& object)
        {
            if (object.IsDestroyRequested())
                return 0;
            size_t count = 1;
            for (const auto& child : object.Children())
                count += Tree(*child);
            return count;
        }
    };
    size_t count = 0;
    for (const auto& root : roots_)
        count += Counter::Tree(*root);
    return count;
}

void World::SetPaused(bool paused)
{
    MakeCurrent();
    for (size_t i = 0, count = components_.size(); i < count; ++i)
        if (Component* component = components_[i])
            if (component->enabledInWorld_ && !component->destroyRequested_)
                Guarded([&] { component->OnPause(paused); });
}
} // namespace Engine
