#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Event.h"

using namespace Engine;
using namespace SceneTest;

namespace
{
struct Listener : Component
{
    static void Reflect(TypeBuilder<Listener>& b) { b.Name("SceneTest.Listener").Base<Component>(); }
    std::vector<std::string>* log = nullptr;
    std::string name;
    Event<int>* event = nullptr;
    Subscriptions subscriptions;
    Subscription leaving;
    void Hear(int value) { log->push_back(name + std::to_string(value)); }
    void HearAndLeave(int value)
    {
        Hear(value);
        leaving.End();
        subscriptions += event->Subscribe(this, &Listener::Hear); // takes effect from the next raise
    }
};

// The owner of an event: only it can raise it; others reach the event through its sink.
class Owner
{
public:
    EventSink<int> ChangedCallback() { return changedCallback.Sink(); }
    void Change(int value) { changedCallback.Raise(value); }

private:
    Event<int> changedCallback;
};

template <class T>
concept CanRaise = requires(T target)
{
    target.Raise(1);
};
template <class T>
concept CanClear = requires(T target)
{
    target.Clear();
};
template <class T>
concept CanReachTheEvent = requires(T& owner)
{
    owner.changedCallback;
};
static_assert(CanRaise<Event<int>&>, "the owner raises its event");
static_assert(!CanRaise<EventSink<int>>, "a sink cannot raise the event it subscribes to");
static_assert(!CanClear<EventSink<int>>, "a sink cannot drop the event's listeners");
static_assert(!CanReachTheEvent<Owner>, "the event itself is the owner's alone");
static_assert(!std::is_copy_constructible_v<Subscription>, "a listener has one handle");

Listener* MakeListener(World& world, const std::string& name, std::vector<std::string>& log, Event<int>& event)
{
    auto* listener = world.CreateObject(name)->AddComponent<Listener>();
    listener->log = &log;
    listener->name = name;
    listener->event = &event;
    return listener;
}
} // namespace

TEST(Events, OrderSnapshotAndRemovalByHandle)
{
    World world;
    std::vector<std::string> log;
    Event<int> event;
    event.Raise(0); // no listeners: nothing happens
    Listener* a = MakeListener(world, "a", log, event);
    Listener* b = MakeListener(world, "b", log, event);
    a->leaving = event.Subscribe(a, &Listener::HearAndLeave);
    b->subscriptions += event.Subscribe(b, &Listener::Hear);
    Subscription aHears = event.Subscribe(a, &Listener::Hear);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

    log.clear();
    event.Raise(2); // a's leave-and-rejoin took effect: b, a, a
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "a2", "a2"}));

    log.clear();
    aHears.End();     // removes that listener alone
    aHears.End();     // ended already: nothing
    a->leaving.End(); // ended by its listener: nothing
    event.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "a3"}));

    // A new handle in the place of another ends the other; EndAll ends every one kept.
    log.clear();
    b->subscriptions.EndAll();
    a->subscriptions = Subscriptions();
    Subscription replaced = event.Subscribe(a, &Listener::Hear);
    replaced = event.Subscribe(b, &Listener::Hear);
    event.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"b4"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Events, ADestroyedComponentsHandleNeverReceivesAnEvent)
{
    World world;
    std::vector<std::string> log;
    Owner owner;
    Event<int> event;
    Listener* gone = MakeListener(world, "gone", log, event);
    Listener* stays = MakeListener(world, "stays", log, event);
    for (Listener* listener : {gone, stays})
    {
        listener->subscriptions += owner.ChangedCallback().Subscribe(listener, &Listener::Hear);
        listener->subscriptions += event.Subscribe(listener, &Listener::Hear);
    }
    // Asked for, the destruction waits for the end of the frame: until then it still listens.
    world.Destroy(&gone->Owner());
    owner.Change(1);
    world.FlushDestroyed();
    owner.Change(2);
    event.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"gone1", "stays1", "stays2", "stays3"}));
    // Its handles removed its listeners when it went.
    EXPECT_EQ(owner.ChangedCallback().ListenerCount(), 1u);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

// A listener whose owning object has been destroyed is skipped even while a handle kept elsewhere
// still holds it (calling it would use freed memory); a callable without an owner is called while
// its handle lasts.
TEST(Events, DestroyedOwnersAreSkippedWhateverHoldsTheirHandles)
{
    World world;
    std::vector<std::string> log;
    Event<int> event;
    Listener* listener = MakeListener(world, "gone", log, event);
    auto* owner = world.CreateObject("owner")->AddComponent<Listener>();
    int calls = 0, ownedCalls = 0;
    Subscriptions kept;
    kept += event.Subscribe(listener, &Listener::Hear);
    kept += event.Subscribe([&calls](int) { ++calls; });
    kept += event.Subscribe([&ownedCalls](int) { ++ownedCalls; }, owner);
    world.Destroy(&listener->Owner());
    world.Destroy(&owner->Owner());
    world.FlushDestroyed();
    event.Raise(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(event.ListenerCount(), 3u);
}

TEST(Events, HandlesOutliveTheirEventAndItsClear)
{
    Subscription outlived;
    Subscriptions kept;
    int calls = 0;
    {
        Event<> event;
        outlived = event.Subscribe([&calls] { ++calls; });
        kept += event.Subscribe([&calls] { ++calls; });
        EXPECT_TRUE(outlived.IsActive());
        event.Raise();
        event.Clear();
        EXPECT_FALSE(outlived.IsActive());
        event.Raise();
        outlived = event.Subscribe([&calls] { ++calls; });
    }
    // The event is gone: ending its handles does nothing.
    EXPECT_FALSE(outlived.IsActive());
    outlived.End();
    kept.EndAll();
    EXPECT_EQ(calls, 2);
}
