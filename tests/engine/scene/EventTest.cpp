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
    void Hear(int value) { log->push_back(name + std::to_string(value)); }
    void HearAndLeave(int value)
    {
        Hear(value);
        event->Unsubscribe(this, &Listener::HearAndLeave);
        event->Subscribe(this, &Listener::Hear); // takes effect from the next raise
    }
};
} // namespace

TEST(Events, OrderSnapshotAndRemovalByPair)
{
    World world;
    std::vector<std::string> log;
    Event<int> event;
    event.Raise(0); // no listeners: nothing happens
    auto* a = world.CreateObject("a")->AddComponent<Listener>();
    auto* b = world.CreateObject("b")->AddComponent<Listener>();
    for (auto [listener, name] : {std::pair{a, "a"}, std::pair{b, "b"}})
    {
        listener->log = &log;
        listener->name = name;
        listener->event = &event;
    }
    event.Subscribe(a, &Listener::HearAndLeave);
    event.Subscribe(b, &Listener::Hear);
    event.Subscribe(a, &Listener::Hear);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

    log.clear();
    event.Raise(2); // a's leave-and-rejoin took effect: b, a, a
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "a2", "a2"}));

    log.clear();
    event.Unsubscribe(a, &Listener::Hear);         // removes the last (a, Hear) pair only
    event.Unsubscribe(b, &Listener::HearAndLeave); // no such pair: nothing
    event.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b3", "a3"}));
}

// Both kinds of event skip a receiver that has been destroyed (calling it would use freed
// memory) and keep calling a callable without an owner.
template <class E> void ExpectDestroyedReceiversAreSkipped()
{
    World world;
    std::vector<std::string> log;
    E event;
    SceneObject* object = world.CreateObject("gone");
    auto* listener = object->AddComponent<Listener>();
    listener->log = &log;
    listener->name = "gone";
    auto* owner = world.CreateObject("owner")->AddComponent<Listener>();
    int calls = 0, ownedCalls = 0;
    event.Subscribe(listener, &Listener::Hear);
    event.Subscribe(nullptr, &calls, [&calls](int) { ++calls; });
    event.Subscribe(
        nullptr, &ownedCalls, [&ownedCalls](int) { ++ownedCalls; }, owner);
    world.Destroy(object);
    world.Destroy(owner);
    world.FlushDestroyed();
    event.Raise(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(event.ListenerCount(), 3u);
}

TEST(Events, DestroyedReceiversAreSkipped)
{
    ExpectDestroyedReceiversAreSkipped<Event<int>>();
    ExpectDestroyedReceiversAreSkipped<PublicEvent<int>>();
}
