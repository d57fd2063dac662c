// The back-end's reading of a request, on any bytes: the body's JSON (with its depth bound),
// the ticket header, and the field readers of every operation, through the same entry point
// the HTTP server calls, over a real database (an SQLite file in a temporary folder; an
// in-memory one would be a different database in each session of the pool).
//
// Input: the operation's name, a line feed, the ticket header, a line feed, then the body.
// A ticket of "@" stands for a valid ticket, so that the operations behind the ticket check
// are reached too; one of "#" calls the services' route (/Server/...) with a valid service
// token of the room service instead, so that its reports are read too.
//
// Whatever the bytes, the answer must be one the API defines: JSON with "data" (200) or an
// "error" whose code and status belong together. A 500 means an operation met input that no
// reader checked, which a client must never be able to cause.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "services/backend/BackendService.h"
#include "services/backend/MatchResults.h"
#include "services/backend/Schema.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace {

using services::backend::BackendService;

// A fresh back-end now and then, so that the accounts a long run creates do not pile up.
constexpr int kRunsPerBackend = 20000;
constexpr const char* kKey = "the fuzz target's key of at least thirty-two characters";

std::string TemporaryFolder() {
    char pattern[] = "/tmp/bacteria-fuzz-request-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return pattern;
}

struct Backend {
    explicit Backend(const std::string& where)
        : folder(where), db({services::DatabaseKind::Sqlite, where + "/backend.db"}, 1) {
        services::backend::ApplySchema(db);
        services::backend::BackendSettings settings;
        settings.tokenKey = kKey;
        service = std::make_unique<BackendService>(db, settings);
        services::HttpRequest request;
        request.body = R"({"deviceId":"00112233445566778899aabbccddeeff","createAccount":true})";
        services::HttpResponse response;
        service->Handle("LoginWithDevice", request, response);
        ticket = nlohmann::json::parse(response.body)["data"]["sessionTicket"];
    }
    ~Backend() {
        service.reset();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    services::Database db;
    std::unique_ptr<BackendService> service;
    std::string ticket;
};

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (services::SetLogLevel(services::LogLevel::Error), true);
    (void)quiet;
    static std::unique_ptr<Backend> backend;
    static int runs = 0;
    if (!backend || ++runs % kRunsPerBackend == 0) {
        backend.reset();
        backend = std::make_unique<Backend>(TemporaryFolder());
    }

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nameEnd = input.find('\n');
    if (nameEnd == std::string_view::npos) return 0;
    const std::size_t ticketEnd = input.find('\n', nameEnd + 1);
    if (ticketEnd == std::string_view::npos) return 0;
    const std::string operation(input.substr(0, nameEnd));
    // The server's route admits only these names; anything else never reaches the API.
    const bool routed = !operation.empty() && operation.size() <= 64 &&
                        std::all_of(operation.begin(), operation.end(), [](unsigned char c) {
                            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                        });
    if (!routed) return 0;
    std::string ticket(input.substr(nameEnd + 1, ticketEnd - nameEnd - 1));
    if (ticket == "@") ticket = backend->ticket;
    const bool byService = ticket == "#";

    services::HttpRequest request;
    request.method = "POST";
    request.path = (byService ? "/Server/" : "/api/") + operation;
    if (byService) {
        request.SetHeader(services::backend::kServiceTokenHeader,
                          services::SignPlayerToken(kKey, {services::backend::kServicesAudience,
                                                           services::backend::kRelaySubject, services::NowSeconds() + 60}));
    } else if (!ticket.empty()) {
        request.SetHeader(services::backend::kTicketHeader, ticket);
    }
    request.body = std::string(input.substr(ticketEnd + 1));
    services::HttpResponse response;
    if (byService) backend->service->HandleService(operation, request, response);
    else backend->service->Handle(operation, request, response);

    const auto answer = nlohmann::json::parse(response.body, nullptr, false);
    Check(answer.is_object());
    if (response.status == 200) {
        Check(answer.contains("data") && !answer.contains("error"));
        return 0;
    }
    Check(response.status != 500);
    Check(answer.contains("error") && !answer.contains("data"));
    const auto& error = answer["error"];
    Check(error["code"].is_number_integer() && error["message"].is_string());
    const auto code = static_cast<services::backend::ErrorCode>(error["code"].get<int>());
    Check(services::backend::HttpStatusOf(code) == response.status);
    Check(error["name"] == services::backend::NameOf(code));
    return 0;
}
