#pragma once
// A shared "stop" flag: the owner of a decision cancels it (its match was
// cancelled or restarted), the searches poll it. Copies share one flag.
#include <atomic>
#include <memory>

namespace Tessil::Modules::AI {

class CancellationToken {
public:
    CancellationToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void Cancel() const { flag_->store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return flag_->load(std::memory_order_relaxed); }
    // For the search's poll at every node.
    const std::atomic<bool>* Flag() const { return flag_.get(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace Tessil::Modules::AI
