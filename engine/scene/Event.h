// Multicast events.
//
// Event<Args...> calls its listeners synchronously in subscription order, on a snapshot of the
// listener list taken when it is raised: listeners added or removed by a listener take effect
// from the next raise. Unsubscribing removes the last matching (receiver, operation) pair.
// A listener whose owning object has been destroyed (the receiver of a member operation, or the
// owner given with a callable) is skipped: it is never called after its owner is gone.
// PublicEvent<Args...> is the kind that editor-visible events use; it behaves the same.
//
// The snapshot is copy-on-write: raising costs no allocation; only changing the list while it is
// being raised copies it.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"

namespace Engine
{
namespace detail
{
// The identity of an operation: the bytes of a member-function pointer, or of a function pointer.
struct OperationKey
{
    alignas(8) unsigned char bytes[32] = {};
    bool operator==(const OperationKey& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }

    template <class P> static OperationKey Of(P pointer)
    {
        static_assert(sizeof(P) <= sizeof(OperationKey::bytes));
        OperationKey key;
        std::memcpy(key.bytes, &pointer, sizeof(P));
        return key;
    }
};

template <class... Args> class EventBase
{
public:
    using Function = std::function<void(Args...)>;

    // Subscribes a member operation of `receiver`.
    template <class C, class R> void Subscribe(C* receiver, void (R::*operation)(Args...))
    {
        static_assert(std::is_base_of_v<R, C>);
        Add(Listener{receiver, OperationKey::Of(operation), TokenOf(receiver),
                     [receiver, operation](Args... args) { (receiver->*operation)(args...); }});
    }
    template <class C, class R> void Unsubscribe(C* receiver, void (R::*operation)(Args...))
    {
        Remove(receiver, OperationKey::Of(operation));
    }

    // Subscribes any callable on behalf of `receiver` (which may own it; nullptr for none), under
    // a key chosen by the caller for later removal.
    void Subscribe(const void* receiver, const void* key, Function function, const Object* owner = nullptr)
    {
        Add(Listener{receiver, OperationKey::Of(key), owner ? owner->Token() : nullptr, std::move(function)});
    }
    void Unsubscribe(const void* receiver, const void* key) { Remove(receiver, OperationKey::Of(key)); }

    void Raise(Args... args) const
    {
        if (!listeners_)
            return;
        std::shared_ptr<const List> snapshot = listeners_;
        for (const Listener& listener : *snapshot)
        {
            if (listener.token && !listener.token->alive)
                continue;
            listener.function(args...);
        }
    }

    void Clear() { listeners_.reset(); }
    bool HasListeners() const { return listeners_ && !listeners_->empty(); }
    size_t ListenerCount() const { return listeners_ ? listeners_->size() : 0; }

private:
    struct Listener
    {
        const void* receiver;
        OperationKey key;
        std::shared_ptr<LifeToken> token;
        Function function;
    };
    using List = std::vector<Listener>;

    template <class C> static std::shared_ptr<LifeToken> TokenOf(C* receiver)
    {
        if constexpr (std::is_base_of_v<Object, C>)
            return receiver ? receiver->Token() : nullptr;
        else
            return nullptr;
    }

    List& Writable()
    {
        if (!listeners_)
            listeners_ = std::make_shared<List>();
        else if (listeners_.use_count() > 1)
            listeners_ = std::make_shared<List>(*listeners_); // a raise holds the old list
        return *listeners_;
    }

    void Add(Listener listener) { Writable().push_back(std::move(listener)); }

    void Remove(const void* receiver, const OperationKey& key)
    {
        if (!listeners_)
            return;
        for (size_t i = listeners_->size(); i-- > 0;)
        {
            const Listener& listener = (*listeners_)[i];
            if (listener.receiver == receiver && listener.key == key)
            {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> listeners_;
};
} // namespace detail

template <class... Args> class Event : public detail::EventBase<Args...>
{
};

template <class... Args> class PublicEvent : public detail::EventBase<Args...>
{
};
} // namespace Engine
