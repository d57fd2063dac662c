#include "services/chat/ChatFanout.h"

#include <hiredis/hiredis.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "services/common/ServerLog.h"
#include "services/common/Clock.h"

namespace services::chat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLinesChannel = "bacteria:chat:lines";
constexpr const char* kNodesKey = "bacteria:chat:nodes";
const std::string kOnlinePrefix = "bacteria:chat:online:";
const std::string kCountPrefix = "bacteria:chat:count:";
// How long a connection or a command may take before Redis counts as unreachable.
constexpr timeval kCommandTimeout{2, 0};
// Lines and presence changes held for the publishing thread; beyond it, lines are dropped
// (their node has delivered them already) rather than memory growing without bound.
constexpr std::size_t kMaxPending = 100000;
// Players written per SADD when the presence is written whole.
constexpr std::size_t kPlayersPerCommand = 500;

// hiredis writes with write(), so a Redis that went away would raise SIGPIPE and end the whole
// server. Blocked on the fanout's own threads, the signal only stays pending there and the write
// fails with EPIPE, which is a lost link like any other; the rest of the process is untouched.
void BlockBrokenPipeOnThisThread() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

struct ContextFree {
    void operator()(redisContext* context) const { redisFree(context); }
};
using Context = std::unique_ptr<redisContext, ContextFree>;
struct ReplyFree {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// A connected context, or null with the reason in problem.
Context Connect(const RedisAddress& address, std::string& problem) {
    Context context(address.socketPath.empty()
                        ? redisConnectWithTimeout(address.host.c_str(), address.port, kCommandTimeout)
                        : redisConnectUnixWithTimeout(address.socketPath.c_str(), kCommandTimeout));
    if (!context) {
        problem = "out of memory";
        return nullptr;
    }
    if (context->err) {
        problem = context->errstr;
        return nullptr;
    }
    redisSetTimeout(context.get(), kCommandTimeout);
    if (address.socketPath.empty()) redisEnableKeepAlive(context.get());
    if (!address.password.empty()) {
        Reply reply(static_cast<redisReply*>(redisCommand(context.get(), "AUTH %b", address.password.data(),
                                                          address.password.size())));
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            problem = reply ? "AUTH refused" : context->errstr;
            return nullptr;
        }
    }
    return context;
}

// Runs one command of argument words; null (the link is lost) on a failure or an error reply.
Reply Command(redisContext* context, const std::vector<std::string>& words) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& word : words) {
        argv.push_back(word.data());
        lengths.push_back(word.size());
    }
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (reply && reply->type == REDIS_REPLY_ERROR) {
        LogWarning(std::string("chat: Redis refused ") + words.front() + ": " + reply->str);
        return nullptr;
    }
    return reply;
}

}  // namespace

struct ChatFanout::Impl {
    struct Pending {
        enum class Kind { Line, Online, Offline } kind;
        std::string payload;  // the encoded line, or the player id
    };

    Impl(RedisAddress redisAddress, std::string nodeId, std::chrono::milliseconds interval, Events fanoutEvents)
        : address(std::move(redisAddress)), node(std::move(nodeId)),
          presenceInterval(std::max(interval, std::chrono::milliseconds(10))), events(std::move(fanoutEvents)),
          onlineKey(kOnlinePrefix + node), countKey(kCountPrefix + node) {}

    void Enqueue(Pending pending) {
        std::lock_guard lock(mutex);
        if (pending.kind == Pending::Kind::Line && queue.size() >= kMaxPending) return;
        queue.push_back(std::move(pending));
        wake.notify_one();
    }

    // Waits up to delay or until Stop; true when stopping.
    bool Rest(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, delay, [&] { return stopping; });
    }

    void PublishLoop();
    bool WriteWholePresence();
    bool SendPending(const std::deque<Pending>& batch);
    bool PresenceRound();
    void LinkLost(const std::string& problem);
    std::string Problem() const;
    void SubscribeLoop();
    void Listen(redisContext* context);

    const RedisAddress address;
    const std::string node;
    const std::chrono::milliseconds presenceInterval;
    const Events events;
    const std::string onlineKey, countKey;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Pending> queue;
    bool stopping = false, started = false;
    int subscriberFd = -1;  // under mutex, so Stop can end the subscriber's blocking read

    // The publishing thread's own.
    Context publisher;
    std::set<std::string> online;  // this node's players, written whole after each reconnection
    bool linked = false;
    bool reported = false;  // the present outage has been logged

    std::thread publishThread, subscribeThread;
};

void ChatFanout::Impl::LinkLost(const std::string& problem) {
    publisher.reset();
    // Said once per outage, not once per attempt to reconnect.
    if (!linked && reported) return;
    LogWarning("chat: Redis at " + address.Describe() + " unreachable (" + problem +
               "): the chat goes on within this node until it is back");
    linked = false;
    reported = true;
    if (events.unlinked) events.unlinked();
}

std::string ChatFanout::Impl::Problem() const {
    return publisher && publisher->errstr[0] ? publisher->errstr : "Redis refused a command";
}

bool ChatFanout::Impl::WriteWholePresence() {
    if (!Command(publisher.get(), {"DEL", onlineKey})) return false;
    std::vector<std::string> words = {"SADD", onlineKey};
    for (auto id = online.begin(); id != online.end();) {
        words.push_back(*id);
        ++id;
        if (words.size() - 2 == kPlayersPerCommand || id == online.end()) {
            if (!Command(publisher.get(), words)) return false;
            words.resize(2);
        }
    }
    return true;
}

bool ChatFanout::Impl::SendPending(const std::deque<Pending>& batch) {
    // Pipelined: every command goes out, then every reply is read, in one round trip.
    std::size_t sent = 0;
    for (const Pending& pending : batch) {
        switch (pending.kind) {
            case Pending::Kind::Line:
                redisAppendCommand(publisher.get(), "PUBLISH %s %b", kLinesChannel, pending.payload.data(),
                                   pending.payload.size());
                break;
            case Pending::Kind::Online:
                redisAppendCommand(publisher.get(), "SADD %b %b", onlineKey.data(), onlineKey.size(),
                                   pending.payload.data(), pending.payload.size());
                break;
            case Pending::Kind::Offline:
                redisAppendCommand(publisher.get(), "SREM %b %b", onlineKey.data(), onlineKey.size(),
                                   pending.payload.data(), pending.payload.size());
                break;
        }
        ++sent;
    }
    for (std::size_t i = 0; i < sent; ++i) {
        void* raw = nullptr;
        if (redisGetReply(publisher.get(), &raw) != REDIS_OK) return false;
        freeReplyObject(raw);
    }
    return true;
}

bool ChatFanout::Impl::PresenceRound() {
    const std::int64_t now = NowMilliseconds();
    // A node's key outlives a few missed rounds, never a killed node for long.
    const std::int64_t ttl = std::max<std::int64_t>(3 * presenceInterval.count(), 1000);
    if (!Command(publisher.get(), {"PEXPIRE", onlineKey, std::to_string(ttl)})) return false;
    if (!Command(publisher.get(), {"ZADD", kNodesKey, std::to_string(now), node})) return false;
    if (!Command(publisher.get(), {"ZREMRANGEBYSCORE", kNodesKey, "-inf", "(" + std::to_string(now - ttl)}))
        return false;
    const Reply nodes = Command(publisher.get(), {"ZRANGE", kNodesKey, "0", "-1"});
    if (!nodes || nodes->type != REDIS_REPLY_ARRAY) return false;
    std::vector<std::string> words = {"SUNIONSTORE", countKey};
    for (std::size_t i = 0; i < nodes->elements; ++i)
        if (nodes->element[i]->type == REDIS_REPLY_STRING)
            words.push_back(kOnlinePrefix + std::string(nodes->element[i]->str, nodes->element[i]->len));
    if (words.size() == 2) words.push_back(onlineKey);
    const Reply count = Command(publisher.get(), words);
    if (!count || count->type != REDIS_REPLY_INTEGER) return false;
    if (!Command(publisher.get(), {"DEL", countKey})) return false;
    if (events.onlineCount) events.onlineCount(static_cast<std::size_t>(std::max<long long>(count->integer, 0)));
    return true;
}

void ChatFanout::Impl::PublishLoop() {
    auto nextRound = Clock::now();
    for (;;) {
        std::deque<Pending> batch;
        {
            std::unique_lock lock(mutex);
            wake.wait_until(lock, nextRound, [&] { return stopping || !queue.empty(); });
            if (stopping) break;
            batch.swap(queue);
        }
        for (const Pending& pending : batch) {
            if (pending.kind == Pending::Kind::Online) online.insert(pending.payload);
            if (pending.kind == Pending::Kind::Offline) online.erase(pending.payload);
        }
        const bool roundDue = Clock::now() >= nextRound;
        if (!publisher && roundDue) {
            std::string problem;
            publisher = Connect(address, problem);
            if (!publisher) {
                LinkLost(problem);
            } else if (!WriteWholePresence()) {
                LinkLost(Problem());
            } else {
                LogInfo(std::string("chat: linked to the other chat nodes through Redis at ") + address.Describe());
                linked = true;
            }
        }
        // Lines met while unlinked are dropped here: their node has delivered them to its own.
        if (publisher && !batch.empty() && !SendPending(batch)) LinkLost(Problem());
        if (publisher && roundDue && !PresenceRound()) LinkLost(Problem());
        if (roundDue) nextRound = Clock::now() + presenceInterval;
    }
    // Left to expire otherwise: the others' count drops this node's players at once.
    if (publisher && Command(publisher.get(), {"DEL", onlineKey})) Command(publisher.get(), {"ZREM", kNodesKey, node});
    publisher.reset();
}

void ChatFanout::Impl::Listen(redisContext* context) {
    const Reply subscribed(static_cast<redisReply*>(redisCommand(context, "SUBSCRIBE %s", kLinesChannel)));
    if (!subscribed) return;
    // Lines may be minutes apart: the subscription waits without a deadline, and Stop ends it
    // by shutting its socket.
    redisSetTimeout(context, timeval{0, 0});
    for (;;) {
        void* raw = nullptr;
        if (redisGetReply(context, &raw) != REDIS_OK) return;
        const Reply reply(static_cast<redisReply*>(raw));
        if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) continue;
        const redisReply* kind = reply->element[0];
        const redisReply* payload = reply->element[2];
        if (kind->type != REDIS_REPLY_STRING || std::string_view(kind->str, kind->len) != "message") continue;
        if (payload->type != REDIS_REPLY_STRING) continue;
        auto line = DecodeFanoutLine(std::string_view(payload->str, payload->len));
        if (!line) {
            LogWarning("chat: a line from Redis cannot be read; dropped");
            continue;
        }
        if (line->node == node) continue;
        if (events.line) events.line(std::move(*line));
    }
}

void ChatFanout::Impl::SubscribeLoop() {
    bool lostLogged = false;
    for (;;) {
        std::string problem;
        Context context = Connect(address, problem);
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            if (context) subscriberFd = context->fd;
        }
        if (context) {
            lostLogged = false;
            Listen(context.get());
            problem = context->errstr[0] ? context->errstr : "the subscription ended";
            std::lock_guard lock(mutex);
            subscriberFd = -1;
            context.reset();
            if (stopping) return;
        }
        if (!lostLogged) LogWarning("chat: the subscription to Redis at " + address.Describe() + " is lost (" + problem +
                                    "): lines of other nodes wait until it is back");
        lostLogged = true;
        if (Rest(presenceInterval)) return;
    }
}

ChatFanout::ChatFanout(RedisAddress address, std::string node, std::chrono::milliseconds presenceInterval,
                       Events events)
    : impl_(std::make_unique<Impl>(std::move(address), std::move(node), presenceInterval, std::move(events))) {}

ChatFanout::~ChatFanout() { Stop(); }

void ChatFanout::Start() {
    Impl& s = *impl_;
    if (s.started) return;
    s.started = true;
    s.publishThread = std::thread([&s] {
        BlockBrokenPipeOnThisThread();
        s.PublishLoop();
    });
    s.subscribeThread = std::thread([&s] {
        BlockBrokenPipeOnThisThread();
        s.SubscribeLoop();
    });
}

void ChatFanout::Stop() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopping) return;
        s.stopping = true;
        if (s.subscriberFd >= 0) shutdown(s.subscriberFd, SHUT_RDWR);
        s.wake.notify_all();
    }
    if (s.publishThread.joinable()) s.publishThread.join();
    if (s.subscribeThread.joinable()) s.subscribeThread.join();
}

void ChatFanout::Publish(FanoutLine line) {
    line.node = impl_->node;
    impl_->Enqueue({Impl::Pending::Kind::Line, EncodeFanoutLine(line)});
}

void ChatFanout::PlayerOnline(const std::string& playerId) {
    impl_->Enqueue({Impl::Pending::Kind::Online, playerId});
}

void ChatFanout::PlayerOffline(const std::string& playerId) {
    impl_->Enqueue({Impl::Pending::Kind::Offline, playerId});
}

}  // namespace services::chat
