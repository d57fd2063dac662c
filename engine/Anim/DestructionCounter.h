#pragma once
// Counts the scene objects destroyed so far. Components that keep raw
// pointers to other objects (the bones of a ClipAnimation) compare the count
// with the one they saw last: when it moved, they look their objects up
// again by name and id instead of touching a pointer that may be freed.
//
// Not here: which objects went (a count is all the check needs, and costs
// nothing per frame).
#include <cstdint>

#include "engine/Core/Engine.h"

namespace engine {

class DestructionCounter final : public Service {
public:
    explicit DestructionCounter(Engine&) {}
    uint64_t count() const { return count_; }
    void OnObjectDestroyed(GameObject&) override { ++count_; }

private:
    uint64_t count_ = 0;
};

}  // namespace engine
