/*
 * Connects the analytics queue to the back-end client: each batch becomes a WriteEvents call, and
 * the call's result becomes the outcome that decides whether the batch is dropped or sent again.
 */
#include "platform/AnalyticsBackend.h"

#include "platform/Analytics.h"
#include "platform/Backend/BackendClient.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace platform {

namespace {
constexpr int kInvalidRequest = 1000;
constexpr int kBodyTooLarge = 1007;
}  // namespace

void SendAnalyticsThroughBackend(Analytics& analytics, BackendClient& backend) {
    // Both lambdas hold backend by reference, so it must outlive their use by analytics. The
    // second one matters because Call returns without running a callback when nobody is signed in.
    analytics.SetTransport(
        [&backend](nlohmann::json body, std::function<void(Analytics::Outcome)> done) {
            backend.Call(op::WriteEvents, std::move(body),
                         [done](const nlohmann::json&) { done(Analytics::Outcome::Accepted); },
                         [done](const BackendError& error) {
                             const bool malformed = error.code == kInvalidRequest || error.code == kBodyTooLarge;
                             done(malformed ? Analytics::Outcome::Refused : Analytics::Outcome::Failed);
                         });
        },
        [&backend] { return backend.IsSignedIn(); });
}

}  // namespace platform
