#pragma once
// The link of one chat node to the others through Redis publish/subscribe.
//
// Lines: each node publishes the lines its own players write on one channel
// and subscribes to it; a line that comes back from Redis with this node's id
// is skipped, since the node delivered it to its own players already. One
// connection publishes, in the order Publish is called, so the lines of one
// sender (whose connections are on one node each) arrive everywhere in order.
//
// Presence: each node keeps the set of its players online under a key of its
// own that expires unless the node refreshes it, and a sorted set names the
// nodes seen lately. Every presenceInterval the node refreshes its key and
// counts the union of all of them: the whole game's online count. A node that
// is killed drops out of the count when its key expires.
//
// Redis unreachable: Publish and the presence calls keep only the mirror of
// this node's players; the chat goes on within the node (unlinked is raised
// once, and a log line says so). Both connections are tried again every
// presenceInterval; once back, the node's presence is written whole again.
//
// Two threads of its own, since hiredis blocks: one publishes (and keeps the
// presence), one waits on the subscription. Events are raised on them; the
// chat posts them to its own thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "services/chat/FanoutLine.h"
#include "services/chat/RedisAddress.h"

namespace services::chat {

class ChatFanout {
public:
    struct Events {
        // A line written on another node.
        std::function<void(FanoutLine)> line;
        // The players online over all the nodes, after each presence round while linked.
        std::function<void(std::size_t)> onlineCount;
        // Redis was lost: until onlineCount comes again, the chat is this node's alone.
        std::function<void()> unlinked;
    };

    ChatFanout(RedisAddress address, std::string node, std::chrono::milliseconds presenceInterval, Events events);
    ~ChatFanout();
    ChatFanout(const ChatFanout&) = delete;
    ChatFanout& operator=(const ChatFanout&) = delete;

    void Start();
    // Joins both threads; nothing is raised after it returns. Idempotent.
    void Stop();

    // Hands a line of this node's to the others (its node is set here). Dropped while unlinked.
    void Publish(FanoutLine line);
    // The first connection of a player on this node opened, or its last one closed.
    void PlayerOnline(const std::string& playerId);
    void PlayerOffline(const std::string& playerId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services::chat
