#pragma once
// Lazy Fisher-Yates shuffle: each element taken costs exactly one draw, and
// taking only the first costs one draw with bound n. The decision shuffles its
// whole move list so that the shuffle breaks ties between equally ordered moves;
// the AI driver's tutorial copy takes only the first element. Rng is anything
// with Next(bound) giving 0 .. bound-1.
#include <optional>
#include <utility>
#include <vector>

#include "Utils/Random.h"

namespace Tessil::Utils {

template <class T, class Rng = Random>
class Shuffle {
public:
    // The source is copied on the first request, not before: nothing is drawn
    // for a sequence that is never read. It must outlive the sequence.
    Shuffle(const std::vector<T>& source, Rng& random) : source_(&source), random_(&random) {}

    // The next element, or none after the last one.
    std::optional<T> Next() {
        if (!started_) {
            items_ = *source_;
            remaining_ = items_.size();
            started_ = true;
        }
        if (remaining_ == 0) return std::nullopt;
        const size_t i = remaining_ - 1;
        const size_t j = static_cast<size_t>(random_->Next(static_cast<int>(i + 1)));
        T chosen = items_[j];
        items_[j] = std::move(items_[i]);  // element i fills the slot yielded
        --remaining_;
        return chosen;
    }

private:
    const std::vector<T>* source_;
    Rng* random_;
    std::vector<T> items_;
    size_t remaining_ = 0;
    bool started_ = false;
};

// The whole sequence, in the order it would be yielded.
template <class T, class Rng = Random>
std::vector<T> ShuffleAll(const std::vector<T>& source, Rng& random) {
    std::vector<T> result;
    result.reserve(source.size());
    Shuffle<T, Rng> sequence(source, random);
    while (std::optional<T> item = sequence.Next()) result.push_back(std::move(*item));
    return result;
}

}  // namespace Tessil::Utils
