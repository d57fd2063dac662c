/*
 * Holds the console's sessions and failed sign-ins in two maps under one mutex. A caller asks
 * WaitBeforeSignIn first, checks the password itself, then reports the result through SignInFailed
 * or SignedIn; later requests bring the cookie to Find. The public methods that touch the maps
 * take the lock, while Fail, BlockedFor and Prune expect it to be held already, because the mutex
 * is not recursive.
 */
#include "services/server/ConsoleAuth.h"

#include <algorithm>

#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::server {

namespace {

// Beyond these many records the stale ones are dropped, so a flood of names or addresses
// cannot grow the server's memory without end.
constexpr std::size_t kPruneAbove = 10000;

}  // namespace

ConsoleAuth::ConsoleAuth(ConsoleAuthSettings settings) : settings_(std::move(settings)) {}

// Takes no lock, so the methods that already hold the mutex can call it.
std::int64_t ConsoleAuth::Now() const { return settings_.now ? settings_.now() : NowSeconds(); }

std::int64_t ConsoleAuth::BlockedFor(const std::string& key, std::int64_t now) const {
    const auto found = failures_.find(key);
    if (found == failures_.end() || found->second.blockedUntil <= now) return 0;
    return found->second.blockedUntil - now;
}

std::int64_t ConsoleAuth::WaitBeforeSignIn(const std::string& name, const std::string& address) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    // The prefixes keep a name and an address of the same spelling apart; the longer of the two
    // waits counts.
    return std::max(BlockedFor("name:" + name, now), BlockedFor("address:" + address, now));
}

void ConsoleAuth::Fail(const std::string& key) {
    const std::int64_t now = Now();
    Failures& f = failures_[key];
    f.count += 1;
    f.lastAt = now;
    // With the default settings the 5th failure gives over = 0 and a delay of 2 seconds, the 6th
    // 4, the 7th 8, and from the 14th on the cap of 900 holds. The loop ends once the cap is
    // reached, so a large count cannot overflow the delay.
    const int over = f.count - settings_.failuresBeforeDelay;
    if (over < 0) return;
    std::int64_t delay = settings_.firstDelaySeconds;
    for (int i = 0; i < over && delay < settings_.maxDelaySeconds; ++i) delay *= 2;
    f.blockedUntil = now + std::min(delay, settings_.maxDelaySeconds);
}

void ConsoleAuth::SignInFailed(const std::string& name, const std::string& address) {
    std::lock_guard lock(mutex_);
    Prune(Now());
    Fail("name:" + name);
    Fail("address:" + address);
}

std::string ConsoleAuth::SignedIn(const std::string& name, const std::string& address) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = Now();
    Prune(now);
    failures_.erase("name:" + name);
    failures_.erase("address:" + address);
    const std::string cookie = RandomHex(32);
    // Only the hash is stored; the cookie's value itself leaves through the return and cannot be
    // had again.
    sessions_[Sha256Hex(cookie)] = ConsoleSession{name, RandomHex(32), now, now};
    return cookie;
}

std::optional<ConsoleSession> ConsoleAuth::Find(const std::string& cookie) {
    if (cookie.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(Sha256Hex(cookie));
    if (found == sessions_.end()) return std::nullopt;
    const std::int64_t now = Now();
    ConsoleSession& session = found->second;
    // Both limits are checked before lastSeenAt moves, so an expired session is erased and not
    // revived by the request that finds it.
    if (now - session.lastSeenAt >= settings_.sessionIdleSeconds ||
        now - session.createdAt >= settings_.sessionLifetimeSeconds) {
        sessions_.erase(found);
        return std::nullopt;
    }
    session.lastSeenAt = now;
    return session;
}

void ConsoleAuth::SignOut(const std::string& cookie) {
    std::lock_guard lock(mutex_);
    sessions_.erase(Sha256Hex(cookie));
}

void ConsoleAuth::Prune(std::int64_t now) {
    if (failures_.size() > kPruneAbove)
        std::erase_if(failures_, [&](const auto& entry) {
            // A record goes only when its block is over and its last failure is older than the
            // longest delay, so pruning does not cut a running delay short.
            return entry.second.blockedUntil <= now && now - entry.second.lastAt > settings_.maxDelaySeconds;
        });
    if (sessions_.size() > kPruneAbove)
        std::erase_if(sessions_, [&](const auto& entry) {
            return now - entry.second.lastSeenAt >= settings_.sessionIdleSeconds ||
                   now - entry.second.createdAt >= settings_.sessionLifetimeSeconds;
        });
}

}  // namespace services::server
