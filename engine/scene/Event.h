// Multicast events, the sinks others subscribe to, and the handles that end a subscription.
//
// An event belongs to the object that raises it: the owner keeps its `Event<Args...>` private
// and hands out an `EventSink<Args...>`, through which anyone may subscribe but nobody can raise.
// `Subscribe` gives a `Subscription`, a handle that removes its listener when it is ended or when
// it goes; a component keeps its handles in one member, so that its listeners end with it (or
// with an explicit `End` at the moment its design removes them).
//
// Raising calls the listeners synchronously in subscription order, on a snapshot of the listener
// list taken when it is raised: listeners added or removed by a listener take effect from the
// next raise. A listener whose owning object has been destroyed (the receiver of a member
// operation, or the owner given with a callable) is skipped even before its handle goes: it is
// never called after its owner is gone. A callable without an owner is called while its handle
// lasts.
//
// The snapshot is copy-on-write: raising costs no allocation; only changing the list while it is
// being raised copies it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace Engine
{
namespace detail
{
// What a subscription's handle needs of its event's listener list, whatever the event's arguments.
class ListenerTable
{
public:
    virtual ~ListenerTable() = default;
    virtual void Remove(uint64_t id) = 0;
    virtual bool Contains(uint64_t id) const = 0;
};
} // namespace detail

// The handle of one listener: ending it (or letting it go) removes the listener from its event.
// Ending a handle whose event is gone, was cleared or was ended before does nothing. Assigning a
// new handle ends the one it replaces.
class [[nodiscard]] Subscription
{
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerTable> table, uint64_t id) : table_(std::move(table)), id_(id) {}
    Subscription(Subscription&& other) noexcept : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other)
        {
            End();
            table_ = std::move(other.table_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }

    void End()
    {
        if (std::shared_ptr<detail::ListenerTable> table = table_.lock())
            table->Remove(id_);
        table_.reset();
        id_ = 0;
    }
    // Whether its listener is still on its event.
    bool IsActive() const
    {
        std::shared_ptr<detail::ListenerTable> table = table_.lock();
        return table && table->Contains(id_);
    }

private:
    std::weak_ptr<detail::ListenerTable> table_;
    uint64_t id_ = 0;
};

// The handles a component (or any listener) keeps: its listeners last as long as it does, or
// until `EndAll`.
class Subscriptions
{
public:
    Subscriptions() = default;
    Subscriptions(Subscriptions&&) = default;
    Subscriptions& operator=(Subscriptions&& other) noexcept
    {
        if (this != &other)
        {
            EndAll();
            handles_ = std::move(other.handles_);
        }
        return *this;
    }
    ~Subscriptions() { EndAll(); }

    // Keeps `subscription`; handles already ended are let go of meanwhile.
    Subscriptions& operator+=(Subscription subscription)
    {
        std::erase_if(handles_, [](const Subscription& handle) { return !handle.IsActive(); });
        handles_.push_back(std::move(subscription));
        return *this;
    }
    // Ends every handle, in the order they were kept.
    void EndAll()
    {
        for (Subscription& handle : handles_)
            handle.End();
        handles_.clear();
    }
    size_t Count() const { return handles_.size(); }

private:
    std::vector<Subscription> handles_;
};

template <class... Args> class EventSink;

// An event, raised by its owner alone (keep it private and hand out its sink).
template <class... Args> class Event
{
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribes a member operation of `receiver`.
    template <class C, class R> Subscription Subscribe(C* receiver, void (R::*operation)(Args...))
    {
        static_assert(std::is_base_of_v<R, C>);
        return Add(TokenOf(receiver), [receiver, operation](Args... args) { (receiver->*operation)(args...); });
    }
    // Subscribes any callable; with an `owner`, it is skipped once that owner has been destroyed.
    Subscription Subscribe(Function function, const Object* owner = nullptr)
    {
        return Add(owner ? owner->Token() : nullptr, std::move(function));
    }

    void Raise(Args... args) const
    {
        if (!table_ || !table_->listeners)
            return;
        std::shared_ptr<const List> snapshot = table_->listeners;
        for (const Listener& listener : *snapshot)
        {
            if (listener.token && !listener.token->alive)
                continue;
            listener.function(args...);
        }
    }

    // Drops every listener (their handles then end nothing).
    void Clear()
    {
        if (table_)
            table_->listeners.reset();
    }
    bool HasListeners() const { return table_ && table_->listeners && !table_->listeners->empty(); }
    size_t ListenerCount() const { return table_ && table_->listeners ? table_->listeners->size() : 0; }

    // What others subscribe through.
    EventSink<Args...> Sink() { return EventSink<Args...>(*this); }

private:
    struct Listener
    {
        uint64_t id;
        std::shared_ptr<LifeToken> token;
        Function function;
    };
    using List = std::vector<Listener>;

    struct Table final : detail::ListenerTable
    {
        std::shared_ptr<List> listeners;
        uint64_t nextId = 1;

        List& Writable()
        {
            if (!listeners)
                listeners = std::make_shared<List>();
            else if (listeners.use_count() > 1)
                listeners = std::make_shared<List>(*listeners); // a raise holds the old list
            return *listeners;
        }
        void Remove(uint64_t id) override
        {
            if (!listeners)
                return;
            for (size_t i = 0; i < listeners->size(); ++i)
                if ((*listeners)[i].id == id)
                {
                    List& list = Writable();
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        }
        bool Contains(uint64_t id) const override
        {
            if (listeners)
                for (const Listener& listener : *listeners)
                    if (listener.id == id)
                        return true;
            return false;
        }
    };

    template <class C> static std::shared_ptr<LifeToken> TokenOf(C* receiver)
    {
        if constexpr (std::is_base_of_v<Object, C>)
            return receiver ? receiver->Token() : nullptr;
        else
            return nullptr;
    }

    Subscription Add(std::shared_ptr<LifeToken> token, Function function)
    {
        if (!table_)
            table_ = std::make_shared<Table>();
        uint64_t id = table_->nextId++;
        table_->Writable().push_back(Listener{id, std::move(token), std::move(function)});
        return Subscription(table_, id);
    }

    std::shared_ptr<Table> table_;
};

// Where others subscribe to an event: it subscribes and reads the count of listeners, and cannot
// raise the event or clear it.
template <class... Args> class EventSink
{
public:
    explicit EventSink(Event<Args...>& event) : event_(&event) {}

    template <class C, class R> Subscription Subscribe(C* receiver, void (R::*operation)(Args...)) const
    {
        return event_->Subscribe(receiver, operation);
    }
    Subscription Subscribe(typename Event<Args...>::Function function, const Object* owner = nullptr) const
    {
        return event_->Subscribe(std::move(function), owner);
    }
    bool HasListeners() const { return event_->HasListeners(); }
    size_t ListenerCount() const { return event_->ListenerCount(); }

private:
    Event<Args...>* event_;
};
} // namespace Engine
