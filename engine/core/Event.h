#pragma once
// A multicast event and the tokens that keep its handlers subscribed.
//
//   Subscription token = event.Subscribe(*this, [this](int v) { ... });  // kept as a member
//
// Subscribe returns a token; the handler stays subscribed while the token lives (or until Reset).
// Given an owner (a component or object), the handler is also never called once the owner is
// destroyed, even before the owner's memory (and so a token kept in it) goes at the end of the frame.
// Tokens may outlive their event. Handlers may subscribe or unsubscribe (themselves or others), and may
// destroy the event's owner, while it is raised: a handler removed during Invoke is not called
// afterwards; one added is called from the next Invoke on.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Drop(int id) = 0;
};
}  // namespace detail

// Move-only; unsubscribes when destroyed or reset. An empty token (default) does nothing.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept : core(std::move(o.core)), id(std::exchange(o.id, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            core = std::move(o.core);
            id = std::exchange(o.id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto c = core.lock()) c->Drop(id);
        core.reset();
        id = 0;
    }
    // False once reset, or once the event is gone.
    [[nodiscard]] bool Active() const { return id != 0 && !core.expired(); }

private:
    template <class...>
    friend class Event;
    Subscription(std::weak_ptr<detail::EventCore> c, int i) : core(std::move(c)), id(i) {}
    std::weak_ptr<detail::EventCore> core;
    int id = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Handler h) { return Add(std::move(h), nullptr); }
    // The handler also ends with its owner.
    Subscription Subscribe(const Object& owner, Handler h) { return Add(std::move(h), owner.LifeToken()); }

    void Invoke(Args... args) {
        auto keep = core;  // a handler may destroy this event
        ++keep->depth;
        size_t n = keep->slots.size();
        for (size_t i = 0; i < n; ++i) {
            Slot& s = keep->slots[i];
            if (s.owner && !*s.owner) s.fn.reset();
            auto fn = s.fn;  // keep the handler alive while it runs
            if (fn) (*fn)(args...);
        }
        if (--keep->depth == 0) keep->Compact();
    }
    // Unsubscribes every handler; their tokens turn inactive.
    void Clear() {
        for (auto& s : core->slots) s.fn.reset();
        if (core->depth == 0) core->slots.clear();
    }
    [[nodiscard]] size_t Count() const {
        size_t c = 0;
        for (auto& s : core->slots) c += (s.fn && (!s.owner || *s.owner)) ? 1 : 0;
        return c;
    }

private:
    struct Slot {
        int id;
        std::shared_ptr<Handler> fn;
        std::shared_ptr<const bool> owner;  // null: no owner
    };
    struct Core final : detail::EventCore {
        std::vector<Slot> slots;
        int nextId = 1;
        int depth = 0;
        void Drop(int id) override {
            for (auto& s : slots)
                if (s.id == id) s.fn.reset();
            if (depth == 0) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return !s.fn || (s.owner && !*s.owner); });
        }
    };

    Subscription Add(Handler h, std::shared_ptr<const bool> owner) {
        int id = core->nextId++;
        core->slots.push_back({id, std::make_shared<Handler>(std::move(h)), std::move(owner)});
        return Subscription(core, id);
    }

    std::shared_ptr<Core> core;
};

}  // namespace engine
