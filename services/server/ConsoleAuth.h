#pragma once
// Who is signed in to the web console, and how fast a name or an address may
// guess passwords.
//
// Sessions live in the server's memory only: a restart signs every operator
// out, which costs them a sign-in and keeps session secrets off the disk. The
// cookie's value is kept only as a hash. Each session carries its own token
// against cross-site requests, which the page sends back in a header.
//
// Failed sign-ins are counted per name and per address apart, so one address
// cannot try many names, nor many addresses one name. Past a few failures the
// next attempt is refused without looking at the password until a delay has
// passed (doubling with each further failure, up to a cap); the refusal says
// how long, so nothing waits in a thread.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "services/server/ConsoleStore.h"

namespace services::server {

struct ConsoleAuthSettings {
    std::int64_t sessionIdleSeconds = 30 * 60;        // unused this long: signed out
    std::int64_t sessionLifetimeSeconds = 12 * 3600;  // however busy: signed out after this
    int failuresBeforeDelay = 5;
    std::int64_t firstDelaySeconds = 2;
    std::int64_t maxDelaySeconds = 15 * 60;
    std::function<std::int64_t()> now;  // unix seconds; the system clock when empty
};

struct ConsoleSession {
    std::string operatorName;
    std::string csrfToken;
    std::int64_t createdAt = 0, lastSeenAt = 0;
};

class ConsoleAuth {
public:
    explicit ConsoleAuth(ConsoleAuthSettings settings);

    // Seconds the name or the address must wait before the next sign-in, 0 when it may try.
    std::int64_t WaitBeforeSignIn(const std::string& name, const std::string& address);
    // Counts a failed sign-in of the name from the address.
    void SignInFailed(const std::string& name, const std::string& address);
    // Clears the name's and the address's failures and opens a session; returns the cookie's value.
    std::string SignedIn(const std::string& name, const std::string& address);

    // The live session of the cookie's value (its idle time restarted), or nullopt.
    std::optional<ConsoleSession> Find(const std::string& cookie);
    void SignOut(const std::string& cookie);

    std::int64_t Now() const;

private:
    struct Failures {
        int count = 0;
        std::int64_t blockedUntil = 0, lastAt = 0;
    };
    void Fail(const std::string& key);
    std::int64_t BlockedFor(const std::string& key, std::int64_t now) const;
    void Prune(std::int64_t now);

    ConsoleAuthSettings settings_;
    std::mutex mutex_;
    std::map<std::string, ConsoleSession> sessions_;  // by the hash of the cookie's value
    std::map<std::string, Failures> failures_;        // by "name:" or "address:" and the value
};

}  // namespace services::server
