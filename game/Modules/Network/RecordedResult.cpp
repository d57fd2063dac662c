#include "Modules/Network/RecordedResult.h"

namespace Tessil::Modules::Network {

bool IsNotRecordedYet(const platform::BackendError& error) { return error.code == kMatchNotRecordedCode; }

bool IsSettledOtherwise(const platform::BackendError& error) {
    constexpr int kNoMatchToScore = 1032, kResultMismatch = 1052, kResultAlreadyClaimed = 1053;
    return error.code == kNoMatchToScore || error.code == kResultMismatch || error.code == kResultAlreadyClaimed;
}

engine::Routine CR_AskAgainLater(std::function<void()> ask) {
    co_await engine::wait::RealSeconds(kRecordedResultPauseSeconds);
    if (ask) ask();
}

}  // namespace Tessil::Modules::Network
