// The idle objects of one kind, first in first out, under their container.
#pragma once

#include <vector>

#include "engine/scene/SceneObject.h"

namespace ObjectPool
{
// A first-in first-out queue on a ring buffer: it grows when full and never shrinks, so that
// lending and returning in steady play allocate nothing.
template <class T> class RingQueue
{
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    void push_back(T value)
    {
        if (count_ == items_.size())
            Grow();
        items_[(head_ + count_) % items_.size()] = std::move(value);
        ++count_;
    }
    T& front() { return items_[head_]; }
    void pop_front()
    {
        items_[head_] = T();
        head_ = (head_ + 1) % items_.size();
        --count_;
    }

private:
    void Grow()
    {
        std::vector<T> grown(items_.empty() ? 16 : items_.size() * 2);
        for (size_t i = 0; i < count_; ++i)
            grown[i] = std::move(items_[(head_ + i) % items_.size()]);
        items_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> items_;
    size_t head_ = 0;
    size_t count_ = 0;
};

class Pool
{
public:
    explicit Pool(Engine::SceneObject* container) : container_(container) {}

    Engine::SceneObject* Container() const { return container_.Get(); }
    RingQueue<Engine::Ref<Engine::SceneObject>>& Objects() { return objects_; }

private:
    Engine::Ref<Engine::SceneObject> container_;
    RingQueue<Engine::Ref<Engine::SceneObject>> objects_;
};
} // namespace ObjectPool
