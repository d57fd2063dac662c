#pragma once
// The room service tells the back-end how an online match ended a moment after
// both players see it end, and the back-end pays and scores a match only as it
// recorded it. A claim that arrives first (the reward, the statistics, the
// penalty of an abandoned match) is answered "not recorded yet"; it is asked
// again a few times, a short pause of real time apart (the game-over screen
// may run at any time scale), and then given up with a notice that says so.
#include <functional>

#include "engine/Core/Routine.h"
#include "platform/Backend/BackendClient.h"

namespace Tessil::Modules::Network {

// Eight tries half a second apart: the result has 3.5 s to arrive.
inline constexpr int kRecordedResultAttempts = 8;
inline constexpr float kRecordedResultPauseSeconds = 0.5f;
// The notice shown when the result never came.
inline constexpr const char* kResultNotRecordedText = "warning_result_not_recorded";

bool IsNotRecordedYet(const platform::BackendError& error);
// Whether the server refused a claim for good: it disagrees with the record of the match
// (ResultMismatch), or the match was claimed already (ResultAlreadyClaimed), or there is no
// paid match to claim for (NoMatchToScore).
bool IsSettledOtherwise(const platform::BackendError& error);

// Whether a claim refused as not recorded on its attempt-th try may be asked again.
inline bool MayAskAgain(const platform::BackendError& error, int attempt) {
    return IsNotRecordedYet(error) && attempt < kRecordedResultAttempts;
}

// Waits the pause in real time, then asks.
engine::Routine CR_AskAgainLater(std::function<void()> ask);

}  // namespace Tessil::Modules::Network
