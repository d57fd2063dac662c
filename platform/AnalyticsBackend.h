#pragma once
// Sends the analytics' batches to the back-end's events endpoint
// (WriteEvents) through the back-end client, which runs each request on its
// workers and needs the player signed in. A batch the endpoint refuses as
// malformed or too large is dropped; no answer, a server error or a ticket
// problem (the client signs in again) sends it again later.
namespace platform {

class Analytics;
class BackendClient;

void SendAnalyticsThroughBackend(Analytics& analytics, BackendClient& backend);

}  // namespace platform
