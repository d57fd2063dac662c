// The chat server against raw sockets on loopback: what each client sees on
// the wire for what the clients send, over a real back-end's database.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "chat/ChatTestClient.h"
#include "TestBackend.h"
#include "services/backend/Accounts.h"
#include "services/chat/ChatServer.h"
#include "services/chat/ChatStore.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "Process.h"

namespace services::testing {
namespace {

using namespace std::chrono_literals;

struct Player {
    std::string id;
    std::string name;
    std::string ticket;
};

class ChatServerTest : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override {
        backend = std::make_unique<TestBackend>(GetParam());
        if (backend->skipped()) GTEST_SKIP() << backend->skipReason();
        settings.tokenKey = backend->settings().tokenKey;
        // Each test of a rule sets the rule it checks; the others must not trip over it.
        settings.floodLines = 1000;
        settings.authTimeout = 5s;
        settings.announcementPoll = 20ms;
        settings.onlineCountInterval = 0ms;
    }
    void TearDown() override {
        clients.clear();
        if (chat) chat->Stop();
    }

    void StartChat() {
        chat = std::make_unique<chat::ChatServer>(backend->db(), settings);
        port = chat->Start("127.0.0.1", 0);
    }
    void RestartChat() {
        chat->Stop();
        StartChat();
    }

    Player NewPlayer(int seed, const std::string& name) {
        const SignedIn signedIn = backend->SignIn(DeviceId(seed));
        Rename({signedIn.playerId, name, signedIn.ticket}, name);
        return {signedIn.playerId, name, signedIn.ticket};
    }
    void Rename(const Player& player, const std::string& name) {
        const Answer renamed = backend->Call("UpdateDisplayName", {{"displayName", name}}, player.ticket);
        ASSERT_EQ(renamed.status, 200) << renamed.body;
    }
    std::string ChatToken(const Player& player) {
        const Answer answer = backend->Call("GetChatToken", {}, player.ticket);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.data().value("token", "");
    }
    static std::string AuthLine(const std::string& id, const std::string& token) { return "[6:" + id + ":" + token + "]"; }

    ChatTestClient& Connect() {
        clients.push_back(std::make_unique<ChatTestClient>(port));
        EXPECT_TRUE(clients.back()->connected());
        return *clients.back();
    }
    // A connection of player, admitted: the online count came, which ends what admission sends.
    ChatTestClient& Join(const Player& player) {
        ChatTestClient& client = Connect();
        client.Send(AuthLine(player.id, ChatToken(player)));
        EXPECT_TRUE(client.WaitFor("[1:")) << client.received();
        return client;
    }
    static std::string MessageLine(const Player& from, const std::string& escapedText) {
        return "[2:" + from.id + ":" + from.name + ":" + escapedText + "]";
    }

    std::unique_ptr<TestBackend> backend;
    chat::ChatSettings settings;
    std::unique_ptr<chat::ChatServer> chat;
    int port = 0;
    std::vector<std::unique_ptr<ChatTestClient>> clients;
};

class ChatStoredTest : public ChatServerTest {};
class ChatWireTest : public ChatServerTest {
protected:
    // A second player signs in on a connection that never reads, while `sender` (on `a`, which
    // reads each round to its end) sends rounds of linesPerRound long lines that fill the
    // kernel's buffers on both sides and then the server's queue of the one that stopped. True
    // once the online count shows it closed, within maxRounds.
    bool FloodUntilAReaderThatStopsIsClosed(const Player& sender, ChatTestClient& a, int linesPerRound,
                                            int maxRounds) {
        const Player bob = NewPlayer(2, "Bob");
        clients.push_back(std::make_unique<ChatTestClient>(port, 4096));
        ChatTestClient& stopped = *clients.back();
        stopped.Send(AuthLine(bob.id, ChatToken(bob)));
        if (!stopped.WaitFor("[1:2]")) return false;
        for (int round = 0; round < maxRounds; ++round) {
            const std::string last = MessageLine(sender, "round " + std::to_string(round));
            std::string burst;
            for (int i = 0; i < linesPerRound; ++i) burst += MessageLine(sender, std::string(990, 'x'));
            a.Send(burst + last);
            if (!a.WaitFor(last)) {
                ADD_FAILURE() << "round " << round << " did not come back to its sender";
                return false;
            }
            const bool closed = a.received().find("[1:1]") != std::string::npos;
            a.Forget();
            if (closed) return true;
        }
        return false;
    }
};

// Who is admitted: only a token the back-end signed for the chat, for the very id the line
// names, of an account that exists and is not banned. Until then the greeting is all there is.
TEST_P(ChatStoredTest, OnlyAValidChatTokenOfAnAllowedAccountIsAdmitted) {
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    const Player banned = NewPlayer(3, "Mallory");
    backend->db().InTransaction([&](soci::session& sql) { backend::SetBanned(sql, banned.id, true); });
    const std::string key = backend->settings().tokenKey;
    const auto signedFor = [&](const std::string& audience, const std::string& id, std::int64_t expiresAt) {
        return SignPlayerToken(key, {audience, id, expiresAt});
    };
    const std::int64_t later = NowSeconds() + 600;
    const struct {
        const char* name;
        std::string line;
        bool admitted;
    } cases[] = {
        {"the back-end's chat token", AuthLine(alice.id, ChatToken(alice)), true},
        {"signed with another key", AuthLine(alice.id, SignPlayerToken(std::string(32, 'k'), {"chat", alice.id, later})), false},
        {"expired", AuthLine(alice.id, signedFor("chat", alice.id, NowSeconds() - 1)), false},
        {"another player's token", AuthLine(bob.id, ChatToken(alice)), false},
        {"a room-service token", AuthLine(alice.id, signedFor("relay", alice.id, later)), false},
        {"a token of no account", AuthLine("00ff00ff00ff00ff", signedFor("chat", "00ff00ff00ff00ff", later)), false},
        {"a banned player", AuthLine(banned.id, signedFor("chat", banned.id, later)), false},
        {"a token cut short", AuthLine(alice.id, ChatToken(alice).substr(0, 20)), false},
        {"no token", "[6:" + alice.id + "]", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ChatTestClient& client = Connect();
        // Ignored before authentication, whatever it claims.
        client.Send(MessageLine(alice, "before") + "[1:5]");
        client.Send(each.line);
        if (each.admitted) {
            ASSERT_TRUE(client.WaitFor("[1:1]")) << client.received();
            EXPECT_EQ(client.received().find("before"), std::string::npos);
        } else {
            EXPECT_TRUE(client.WaitForClose()) << client.received();
            EXPECT_EQ(client.received(), "[0]");
        }
        clients.clear();
    }
}

TEST_P(ChatWireTest, AConnectionThatNeverAuthenticatesGetsOnlyTheGreetingAndIsClosedInTime) {
    settings.authTimeout = 300ms;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    ChatTestClient& talker = Join(alice);
    ChatTestClient& silent = Connect();
    talker.Send(MessageLine(alice, "hello"));
    ASSERT_TRUE(talker.WaitFor("hello"));
    EXPECT_TRUE(silent.WaitForClose());
    EXPECT_EQ(silent.received(), "[0]");
}

// Every message reaches every admitted client, its sender too, under the id and the name the
// server knows, whatever the line claimed; a renamed player's next lines carry the new name.
TEST_P(ChatStoredTest, MessagesReachEveryoneUnderTheSendersTrueIdAndName) {
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ChatTestClient& b = Join(bob);
    ChatTestClient& lurker = Connect();  // never authenticates: sees none of it

    a.Send("[2:" + bob.id + ":Bob:a&#93b&#91&#58c]");
    const std::string expected = MessageLine(alice, "a&#93b&#91&#58c");
    for (ChatTestClient* client : {&a, &b}) EXPECT_TRUE(client->WaitFor(expected)) << client->received();

    Rename(alice, "Alicia");
    a.Send("[2:x:y:renamed]");
    const std::string renamed = MessageLine({alice.id, "Alicia", ""}, "renamed");
    for (ChatTestClient* client : {&a, &b}) EXPECT_TRUE(client->WaitFor(renamed)) << client->received();
    EXPECT_TRUE(lurker.WaitFor("[0]"));
    EXPECT_FALSE(lurker.WaitFor("[2:", 100ms)) << lurker.received();
}

// A player banned while connected is closed on the next message, which nobody gets.
TEST_P(ChatStoredTest, APlayerBannedWhileConnectedIsClosedAtTheNextMessage) {
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ChatTestClient& b = Join(bob);
    backend->db().InTransaction([&](soci::session& sql) { backend::SetBanned(sql, bob.id, true); });
    b.Send(MessageLine(bob, "banned words"));
    EXPECT_TRUE(b.WaitForClose());
    a.Send(MessageLine(alice, "after"));
    ASSERT_TRUE(a.WaitFor("after"));
    EXPECT_EQ(a.received().find("banned words"), std::string::npos);
}

// The history: the newest lines, oldest first, with their time, after a reconnection and after
// the server itself restarted.
TEST_P(ChatStoredTest, HistoryComesOldestFirstAfterAReconnectionAndAfterARestart) {
    settings.historyLines = 3;
    settings.historyKept = 4;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    ChatTestClient& a = Join(alice);
    EXPECT_EQ(a.Commands(), (std::vector<std::string>{"[0]", "[1:1]"}));
    for (int i = 1; i <= 5; ++i) a.Send(MessageLine(alice, "line " + std::to_string(i)));
    ASSERT_TRUE(a.WaitFor("line 5"));

    const auto historyOf = [](const ChatTestClient& client) {
        std::vector<std::string> texts;
        for (const std::string& command : client.Commands()) {
            if (command.rfind("[3:", 0) != 0) continue;
            // [3:ID:NAME:TEXT:SECONDS]
            std::vector<std::string> fields;
            std::stringstream parts(command.substr(3, command.size() - 4));
            for (std::string field; std::getline(parts, field, ':');) fields.push_back(field);
            EXPECT_EQ(fields.size(), 4u) << command;
            if (fields.size() != 4) continue;
            const double seconds = std::stod(fields[3]);
            EXPECT_NEAR(seconds, static_cast<double>(NowSeconds()), 60.0) << command;
            texts.push_back(fields[1] + ": " + fields[2]);
        }
        return texts;
    };
    const std::vector<std::string> expected = {"Alice: line 3", "Alice: line 4", "Alice: line 5"};
    EXPECT_EQ(historyOf(Join(alice)), expected);

    RestartChat();
    // The database keeps only the newest lines.
    EXPECT_EQ(backend->Count("chat_messages"), 4);
    ChatTestClient& afterRestart = Join(alice);
    EXPECT_EQ(historyOf(afterRestart), expected);
    // History before the count, the greeting before both.
    const auto commands = afterRestart.Commands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands.front(), "[0]");
    EXPECT_EQ(commands.back(), "[1:1]");
}

// The online count counts players, not connections, and follows them in and out.
TEST_P(ChatWireTest, TheOnlineCountFollowsPlayersInAndOut) {
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ASSERT_TRUE(a.WaitFor("[1:1]"));
    {
        ChatTestClient b(port);
        b.Send(AuthLine(bob.id, ChatToken(bob)));
        ASSERT_TRUE(b.WaitFor("[1:2]")) << b.received();
        EXPECT_TRUE(a.WaitFor("[1:2]")) << a.received();
        a.Forget();
        ChatTestClient secondOfAlice(port);
        secondOfAlice.Send(AuthLine(alice.id, ChatToken(alice)));
        ASSERT_TRUE(secondOfAlice.WaitFor("[1:2]")) << secondOfAlice.received();
    }
    EXPECT_TRUE(a.WaitFor("[1:1]")) << a.received();
    EXPECT_EQ(a.received().find("[1:3]"), std::string::npos) << a.received();
}

// Changes within the interval go out as one count, the latest.
TEST_P(ChatWireTest, CountChangesWithinTheIntervalAreSentOnceAsTheLatest) {
    settings.onlineCountInterval = 1500ms;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    std::vector<Player> others;
    for (int i = 0; i < 3; ++i) others.push_back(NewPlayer(10 + i, "Other " + std::to_string(i)));
    ChatTestClient& a = Join(alice);
    a.Forget();
    for (const Player& other : others) Join(other);
    ASSERT_TRUE(a.WaitFor("[1:4]")) << a.received();
    EXPECT_EQ(a.received(), "[1:4]");
}

// More than floodLines messages within the window: a mute warning, the lines dropped while
// muted (nobody sees them), and lines pass again once the mute is over.
TEST_P(ChatWireTest, AFloodingSenderIsWarnedAndMutedForAWhile) {
    settings.floodLines = 5;
    settings.muteTime = 400ms;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ChatTestClient& b = Join(bob);
    std::string burst;
    for (int i = 1; i <= 7; ++i) burst += MessageLine(alice, "flood " + std::to_string(i));
    a.Send(burst);
    ASSERT_TRUE(a.WaitFor("[4]")) << a.received();
    b.Send(MessageLine(bob, "marker"));
    ASSERT_TRUE(b.WaitFor("marker"));
    ASSERT_TRUE(a.WaitFor("marker"));
    for (ChatTestClient* client : {&a, &b}) {
        EXPECT_NE(client->received().find("flood 5"), std::string::npos);
        EXPECT_EQ(client->received().find("flood 6"), std::string::npos);
        EXPECT_EQ(client->received().find("flood 7"), std::string::npos);
    }
    EXPECT_EQ(b.received().find("[4]"), std::string::npos);
    std::this_thread::sleep_for(settings.muteTime + 100ms);
    a.Send(MessageLine(alice, "calm again"));
    EXPECT_TRUE(b.WaitFor("calm again"));
}

// The operator's announcement, written by the command line into the storage, reaches everyone
// connected; one the game could not show as written is refused.
TEST_P(ChatStoredTest, AnnouncementsOfTheCommandLineReachEveryone) {
    StartChat();
    ChatTestClient& a = Join(NewPlayer(1, "Alice"));
    ChatTestClient& b = Join(NewPlayer(2, "Bob"));
    const auto announce = [&](const std::string& text) {
        return RunServerBinary({"admin", "--data-dir", backend->folder(), "--db", backend->dbUrl(), "announce", text});
    };
    const Finished done = announce("Maintenance at 18:00");
    ASSERT_EQ(done.exitCode, 0) << done.err;
    for (ChatTestClient* client : {&a, &b}) EXPECT_TRUE(client->WaitFor("[5:Maintenance at 18:00]")) << client->received();

    for (const std::string& bad : {std::string("see [here]"), std::string("  "), std::string("\xff\xfe")})
        EXPECT_EQ(announce(bad).exitCode, 1) << bad;
    // Announcements made before a server starts are not sent again by it.
    RestartChat();
    ChatTestClient& late = Join(NewPlayer(3, "Carol"));
    ASSERT_EQ(announce("second").exitCode, 0);
    ASSERT_TRUE(late.WaitFor("[5:second]"));
    EXPECT_EQ(late.received().find("Maintenance"), std::string::npos);
}

// The server frames by brackets itself: however the bytes arrive and whatever junk rides along,
// each good command is read once, bad ones are dropped, and the connection carries on.
TEST_P(ChatWireTest, CommandsAreFramedByBracketsWhateverTheReadsAndJunkAroundThem) {
    settings.maxTextCharacters = 10;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ChatTestClient& b = Join(bob);
    ASSERT_TRUE(a.WaitFor("[1:2]"));
    const std::string oversized = "[2:x:y:" + std::string(4 * 10 + 600, 'z') + "]";
    const struct {
        const char* name;
        std::vector<std::string> writes;
        std::vector<std::string> seen;  // the texts everyone gets, in order
    } cases[] = {
        {"split byte by byte", {"[", "2", ":", "x:y", ":sp", "lit", "]"}, {"split"}},
        {"many in one write", {"[2:x:y:one][2:x:y:two] \n [2:x:y:three]"}, {"one", "two", "three"}},
        {"stray brackets around", {"]] [2:x:y:kept]] junk"}, {"kept"}},
        {"an unclosed command before a good one", {"[2:x:y:lost[2:x:y:next]"}, {"next"}},
        {"too long to read, then a good one", {oversized, "[2:x:y:after]"}, {"after"}},
        {"a text past the bound is cut", {"[2:x:y:0123456789abc]"}, {"0123456789"}},
        {"escapes count as one character", {"[2:x:y:&#58&#58&#58&#58&#58&#58&#58&#58&#58&#58&#58]"},
         {"&#58&#58&#58&#58&#58&#58&#58&#58&#58&#58"}},
        {"a raw colon in the text is escaped", {"[2:x:y:a:b]"}, {"a&#58b"}},
        {"not UTF-8", {"[2:x:y:\xc3\x28]", "[2:x:y:\xed\xa0\x80]", "[2:x:y:ok]"}, {"ok"}},
        {"unknown and malformed types", {"[9:x:y:nine][2x:y:z][:a][][0][3:x:y:old:0][5:fake][2:x][2:x:y:   ][2:x:y:end]"},
         {"end"}},
        {"a second authentication is ignored", {AuthLine(bob.id, ChatToken(bob)) + "[2:x:y:still me]"}, {"still me"}},
        {"non-ASCII text whole", {"[2:x:y:\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x9c\x93]"},
         {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x9c\x93"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        a.Forget();
        b.Forget();
        for (const std::string& write : each.writes) {
            a.Send(write);
            std::this_thread::sleep_for(2ms);  // separate reads on the server, as far as possible
        }
        a.Send(MessageLine(alice, "barrier"));
        for (ChatTestClient* client : {&a, &b}) {
            ASSERT_TRUE(client->WaitFor(MessageLine(alice, "barrier"))) << client->received();
            std::vector<std::string> expected;
            for (const std::string& text : each.seen) expected.push_back(MessageLine(alice, text));
            expected.push_back(MessageLine(alice, "barrier"));
            EXPECT_EQ(client->Commands(), expected);
        }
    }
}

// A client that stops reading is closed once its queue is full; the others go on.
TEST_P(ChatWireTest, AClientThatStopsReadingIsClosedAndTheOthersGoOn) {
    settings.maxQueuedBytes = 64 * 1024;
    settings.floodLines = 1000000;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    ChatTestClient& a = Join(alice);
    EXPECT_TRUE(FloodUntilAReaderThatStopsIsClosed(alice, a, 15, 1000));
    a.Send(MessageLine(alice, "still here"));
    EXPECT_TRUE(a.WaitFor("still here"));
}

// A burst from many connections at once reaches a client that keeps reading whole, however far
// the server's queue for it runs ahead of its socket.
TEST_P(ChatWireTest, AReaderThatKeepsReadingKeepsEveryLineOfABurst) {
    StartChat();
    const Player reader = NewPlayer(1, "Reader");
    ChatTestClient& keeps = Join(reader);
    constexpr int kPlayers = 20, kLinesEach = 5;
    std::vector<ChatTestClient*> senders;
    for (int p = 0; p < kPlayers; ++p) {
        const Player sender = NewPlayer(100 + p, "Sender " + std::to_string(p));
        for (int c = 0; c < settings.maxConnectionsPerPlayer; ++c) senders.push_back(&Join(sender));
    }
    keeps.Forget();
    std::vector<std::string> texts;
    std::vector<std::string> bursts;
    for (std::size_t s = 0; s < senders.size(); ++s) {
        std::string burst;
        for (int line = 0; line < kLinesEach; ++line) {
            std::string text = "s" + std::to_string(s) + "l" + std::to_string(line) + "-";
            text += std::string(settings.maxTextCharacters - text.size(), 'x');
            burst += "[2:x:y:" + text + "]";
            texts.push_back(std::move(text));
        }
        bursts.push_back(std::move(burst));
    }
    for (std::size_t s = 0; s < senders.size(); ++s) senders[s]->Send(bursts[s]);
    for (const std::string& text : texts) ASSERT_TRUE(keeps.WaitFor(text + "]")) << text.substr(0, 8);
}

// A client that stops reading is closed though far less than the byte bound waits for it.
TEST_P(ChatWireTest, AReaderThatStopsIsClosedOnceNothingLeavesForItForAWhile) {
    settings.stallTimeout = 300ms;
    settings.checkInterval = 20ms;
    settings.maxQueuedBytes = std::size_t{1} << 30;  // only the stall can close it
    settings.floodLines = 1000000;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    ChatTestClient& a = Join(alice);
    EXPECT_TRUE(FloodUntilAReaderThatStopsIsClosed(alice, a, 10, 5000)) << "the stopped reader is still served";
}

// The flood rule counts the player's lines over all its connections, and a new connection does
// not lift a mute; a player holds a few connections, an address a bounded number.
TEST_P(ChatWireTest, TheFloodRuleAndTheConnectionBoundsHoldPerPlayerAndPerAddress) {
    settings.floodLines = 5;
    settings.maxConnectionsPerAddress = 5;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& b = Join(bob);
    std::vector<ChatTestClient*> own = {&Join(alice), &Join(alice)};
    // Five lines within the window, spread over both connections, all pass; the sixth does not.
    for (std::size_t line = 0; line < 5; ++line)
        own[line % own.size()]->Send(MessageLine(alice, "spread " + std::to_string(line)));
    for (std::size_t line = 0; line < 5; ++line) ASSERT_TRUE(b.WaitFor("spread " + std::to_string(line)));
    own[1]->Send(MessageLine(alice, "spread 5"));
    ASSERT_TRUE(own[1]->WaitFor("[4]")) << own[1]->received();
    // Nor does a line of a fresh connection while the player is muted.
    ChatTestClient& fresh = Join(alice);
    fresh.Send(MessageLine(alice, "evading"));
    ASSERT_TRUE(fresh.WaitFor("[4]")) << fresh.received();
    b.Send(MessageLine(bob, "marker"));
    ASSERT_TRUE(b.WaitFor("marker"));
    EXPECT_EQ(b.received().find("spread 5"), std::string::npos) << "a sixth line in the window went out";
    EXPECT_EQ(b.received().find("evading"), std::string::npos) << "a new connection lifted the mute";

    // The player's fourth connection is refused after the greeting.
    ChatTestClient& fourth = Connect();
    fourth.Send(AuthLine(alice.id, ChatToken(alice)));
    EXPECT_TRUE(fourth.WaitForClose()) << fourth.received();
    EXPECT_EQ(fourth.received(), "[0]");
    // From 127.0.0.1: bob's and alice's three are held, one more; the next is turned away
    // before its greeting, and another address is not.
    ChatTestClient& fifth = Connect();
    ASSERT_TRUE(fifth.WaitFor("[0]"));
    ChatTestClient& turnedAway = Connect();
    EXPECT_TRUE(turnedAway.WaitForClose());
    EXPECT_EQ(turnedAway.received(), "");
    clients.push_back(std::make_unique<ChatTestClient>(port, 0, "127.0.0.2"));
    EXPECT_TRUE(clients.back()->WaitFor("[0]"));
}

// Behind a load balancer every player arrives from its address: that address is not capped
// (the balancer caps each client's), while any other still is.
TEST_P(ChatWireTest, ATrustedProxysConnectionsAreNotCappedPerAddress) {
    settings.maxConnectionsPerAddress = 2;
    settings.trustedProxies = {"127.0.0.3"};
    StartChat();
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<ChatTestClient>(port, 0, "127.0.0.3"));
        EXPECT_TRUE(clients.back()->WaitFor("[0]")) << "connection " << i << " through the proxy";
    }
    for (int i = 0; i < 2; ++i) {
        clients.push_back(std::make_unique<ChatTestClient>(port, 0, "127.0.0.4"));
        EXPECT_TRUE(clients.back()->WaitFor("[0]"));
    }
    clients.push_back(std::make_unique<ChatTestClient>(port, 0, "127.0.0.4"));
    EXPECT_TRUE(clients.back()->WaitForClose());
    EXPECT_EQ(clients.back()->received(), "");
}

// A line written in the same write as the authentication is read once the player is admitted,
// after the history and the count.
TEST_P(ChatWireTest, ALineBehindTheAuthenticationInOneWriteIsDelivered) {
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    ChatTestClient& a = Connect();
    a.Send(AuthLine(alice.id, ChatToken(alice)) + MessageLine(alice, "together") + MessageLine(alice, "and on"));
    ASSERT_TRUE(a.WaitFor(MessageLine(alice, "and on"))) << a.received();
    EXPECT_EQ(a.Commands(), (std::vector<std::string>{"[0]", "[1:1]", MessageLine(alice, "together"),
                                                      MessageLine(alice, "and on")}));
}

// A ban closes every connection of the player at once, whether it writes or not: here a muted
// one that only reads.
TEST_P(ChatStoredTest, ABanClosesThePlayersConnectionsThoughTheyWriteNothing) {
    settings.floodLines = 1;
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ChatTestClient& muted = Join(bob);
    ChatTestClient& second = Join(bob);
    muted.Send(MessageLine(bob, "one") + MessageLine(bob, "two"));
    ASSERT_TRUE(muted.WaitFor("[4]")) << muted.received();
    backend->db().InTransaction([&](soci::session& sql) { backend::SetBanned(sql, bob.id, true); });
    EXPECT_TRUE(muted.WaitForClose()) << muted.received();
    EXPECT_TRUE(second.WaitForClose()) << second.received();
    EXPECT_TRUE(a.WaitFor("[1:1]")) << a.received();
}

// An operator's mute, written into the storage, holds from the sender's next line, which nobody
// gets; the sender is told. Lifted, the player's lines flow again.
TEST_P(ChatStoredTest, AnOperatorsMuteDropsThePlayersLinesUntilItIsLifted) {
    StartChat();
    const Player alice = NewPlayer(1, "Alice");
    const Player bob = NewPlayer(2, "Bob");
    ChatTestClient& a = Join(alice);
    ChatTestClient& b = Join(bob);
    backend->db().InTransaction([&](soci::session& sql) { chat::SetMutedUntil(sql, bob.id, NowSeconds() + 600); });
    b.Send(MessageLine(bob, "muted words"));
    ASSERT_TRUE(b.WaitFor("[4]")) << b.received();
    a.Send(MessageLine(alice, "marker"));
    ASSERT_TRUE(b.WaitFor("marker"));
    EXPECT_EQ(a.received().find("muted words"), std::string::npos);
    EXPECT_EQ(b.received().find("muted words"), std::string::npos);

    backend->db().InTransaction([&](soci::session& sql) { chat::SetMutedUntil(sql, bob.id, 0); });
    b.Send(MessageLine(bob, "free again"));
    EXPECT_TRUE(a.WaitFor("free again")) << a.received();
}

INSTANTIATE_TEST_SUITE_P(Storages, ChatStoredTest, kBothStorages, StorageParamName);
INSTANTIATE_TEST_SUITE_P(Wire, ChatWireTest, ::testing::Values(Storage::Sqlite), StorageParamName);

}  // namespace
}  // namespace services::testing

namespace services::testing {
namespace {

// The operator's binary runs the chat beside the back-end on a free port of its own with
// "--port 0", says where (and title data too), and admits a player with the back-end's chat token.
TEST(ChatBinaryTest, TheServerRunsTheChatBesideTheBackEnd) {
    unsetenv("BACTERIA_TOKEN_KEY");
    char pattern[] = "/tmp/bacteria-chat-bin-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    ServerProcess server({"--data-dir", dir, "--port", "0"}, dir + "/stderr.log");
    const std::string backendPrefix = "backend listening on http://127.0.0.1:";
    ASSERT_EQ(server.firstLine().rfind(backendPrefix, 0), 0u) << server.firstLine();
    const int backendPort = std::atoi(server.firstLine().c_str() + backendPrefix.size());
    std::string chatLine;
    for (std::string line; chatLine.empty() && !(line = server.NextLine()).empty();)
        if (line.rfind("chat listening on 127.0.0.1:", 0) == 0) chatLine = line;
    ASSERT_FALSE(chatLine.empty());
    const int chatPort = std::atoi(chatLine.c_str() + chatLine.rfind(':') + 1);
    ASSERT_GT(chatPort, 0);
    EXPECT_NE(chatPort, 8781);

    httplib::Client http("127.0.0.1", backendPort);
    const nlohmann::json body = {{"deviceId", DeviceId(1)}, {"createAccount", true}};
    const auto signIn = http.Post("/api/LoginWithDevice", body.dump(), "application/json");
    ASSERT_TRUE(signIn);
    const auto account = nlohmann::json::parse(signIn->body)["data"];
    const httplib::Headers headers = {{"X-Session-Ticket", account["sessionTicket"].get<std::string>()}};
    const auto token = http.Post("/api/GetChatToken", headers, "{}", "application/json");
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200) << token->body;
    const std::string playerId = account["playerId"];
    // Title data tells the game where the chat is.
    const auto titleData = http.Post("/api/GetTitleData", headers, R"({"keys":["chat"]})", "application/json");
    ASSERT_TRUE(titleData);
    EXPECT_EQ(nlohmann::json::parse(titleData->body)["data"]["data"]["chat"], "127.0.0.1:" + std::to_string(chatPort));

    ChatTestClient client(chatPort);
    client.Send("[6:" + playerId + ":" + nlohmann::json::parse(token->body)["data"]["token"].get<std::string>() + "]");
    ASSERT_TRUE(client.WaitFor("[1:1]")) << client.received();
    client.Send("[2:" + playerId + ":x:hello]");
    EXPECT_TRUE(client.WaitFor(":hello]")) << client.received();
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services::testing
