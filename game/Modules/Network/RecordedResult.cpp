#include "Modules/Network/RecordedResult.h"

namespace Tessil::Modules::Network {

bool IsNotRecordedYet(const platform::BackendError& error) { return error.code == kMatchNotRecordedCode; }

engine::Routine CR_AskAgainLater(std::function<void()> ask) {
    co_await engine::wait::RealSeconds(kRecordedResultPauseSeconds);
    if (ask) ask();
}

}  // namespace Tessil::Modules::Network
