/*
 * Sorts the back-end's refusals of a match claim into "ask again" and "final", and runs the
 * delayed repeat.
 */
#include "Modules/Network/RecordedResult.h"

namespace Tessil::Modules::Network {

using protocol::backend::ErrorCode;

bool IsNotRecordedYet(const platform::BackendError& error) { return error.Is(ErrorCode::MatchNotRecorded); }

bool IsSettledOtherwise(const platform::BackendError& error) {
    return error.Is(ErrorCode::NoMatchToScore) || error.Is(ErrorCode::ResultMismatch) ||
           error.Is(ErrorCode::ResultAlreadyClaimed);
}

// Asks once per call; counting the attempts is up to the caller.
engine::Routine CR_AskAgainLater(std::function<void()> ask) {
    co_await engine::wait::RealSeconds(kRecordedResultPauseSeconds);
    if (ask) ask();
}

}  // namespace Tessil::Modules::Network
