#pragma once
// A multicast event. Handlers may subscribe or unsubscribe (themselves or others) while it is raised:
// a handler removed during Invoke is not called afterwards; one added is called from the next Invoke on.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    int Subscribe(Handler h) {
        int id = nextId++;
        slots.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void Unsubscribe(int id) {
        for (auto& s : slots)
            if (s.id == id) s.fn.reset();
        if (depth == 0) Compact();
    }
    void Invoke(Args... args) {
        ++depth;
        size_t n = slots.size();
        for (size_t i = 0; i < n; ++i) {
            auto fn = slots[i].fn;  // keep alive while called
            if (fn) (*fn)(args...);
        }
        if (--depth == 0) Compact();
    }
    void Clear() {
        for (auto& s : slots) s.fn.reset();
        if (depth == 0) slots.clear();
    }
    [[nodiscard]] size_t Count() const {
        size_t c = 0;
        for (auto& s : slots) c += s.fn ? 1 : 0;
        return c;
    }

private:
    struct Slot {
        int id;
        std::shared_ptr<Handler> fn;
    };
    void Compact() {
        std::erase_if(slots, [](const Slot& s) { return !s.fn; });
    }
    std::vector<Slot> slots;
    int nextId = 1;
    int depth = 0;
};

}  // namespace engine
