#include "services/relay/RelayServer.h"

#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "services/common/ServerLog.h"
#include "services/relay/Connection.h"

namespace services::relay {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Every connection is a descriptor: let the service use all the process may have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Only the soft limit moves, up to the hard one, which needs no privilege. A failure is
    // ignored and the service runs on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// The CPUs this process may run on (a taskset narrows them), at least one.
int UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace

struct RelayServer::Impl {
    explicit Impl(RelaySettings s) : settings(std::move(s)), rooms(settings), context{settings, rooms, {}, {}} {
        context.release = [this](const std::string& address) { Release(address); };
        if (settings.bannedAmong)
            context.askBanned = [this](const std::string& playerId, std::function<void(bool)> answer) {
                AskBanned(playerId, std::move(answer));
            };
    }

    RelaySettings settings;
    std::mutex mutex;
    std::map<std::string, int> perAddress;
    std::vector<std::weak_ptr<Connection>> connections;
    std::atomic<std::size_t> live{0};
    // Set by Stop under the mutex: a connection whose accept completes after that is not admitted,
    // so nothing Stop did not see can outlive it.
    bool stopping = false;
    Rooms rooms;
    RelayContext context;
    // Declared last, so its pending handlers (which hold connections) go before what they use.
    asio::io_context io;
    // The acceptor and the timers are the server's own and not safe to touch from two threads at
    // once: their handlers and Stop's closing of them all run on this strand, never beside each
    // other on the pool's threads.
    asio::strand<asio::io_context::executor_type> control = asio::make_strand(io);
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> listTimer;
    std::optional<asio::steady_timer> retryTimer;
    std::optional<asio::steady_timer> banTimer;
    std::vector<std::thread> threads;
    bool running = false;
    // The storage is asked about bans here, never on a connection's thread. After io: the work
    // waiting in it holds connections, whose sockets need io.
    asio::thread_pool banChecks{1};
    std::atomic<bool> polling{false};

    // Whichever of ids the storage says are banned; nothing when it cannot say (logged).
    std::vector<std::string> Banned(const std::vector<std::string>& ids) {
        try {
            return settings.bannedAmong(ids);
        } catch (const std::exception& error) {
            LogError(std::string("relay: reading bans failed: ") + error.what());
            return {};
        }
    }

    void AskBanned(const std::string& playerId, std::function<void(bool)> answer) {
        asio::post(banChecks, [this, playerId, answer = std::move(answer)] { answer(!Banned({playerId}).empty()); });
    }

    // Everyone signed in is checked again now and then: a ban ends the player's connections.
    void TickBans() {
        banTimer->expires_after(settings.banPoll);
        banTimer->async_wait([this](const boost::system::error_code& error) {
            if (error) return;
            TickBans();
            if (polling.exchange(true)) return;  // the last poll is still at the storage
            asio::post(banChecks, [this] {
                const std::vector<std::string> signedIn = rooms.SignedInPlayers();
                const std::vector<std::string> banned = signedIn.empty() ? signedIn : Banned(signedIn);
                for (const auto& player : rooms.ConnectionsOf(banned)) {
                    LogWarning("relay: closing the connections of " + player->userId + ": the player is banned");
                    player->Close(wire::DisconnectCause::AuthenticationRefused, "the player is banned");
                }
                polling = false;
            });
        });
    }

    // Gives back one place taken by Admit, so it must run once for each admitted connection and
    // not for a refused one.
    void Release(const std::string& address) {
        std::lock_guard lock(mutex);
        if (--perAddress[address] <= 0) perAddress.erase(address);
        --live;
    }

    void Accept() {
        // Each accepted socket gets a strand of its own, so handlers run through its executor
        // never overlap, although several threads run io.
        acceptor->async_accept(asio::make_strand(io), [this](const boost::system::error_code& error, tcp::socket socket) {
            if (error == asio::error::operation_aborted || !acceptor->is_open()) return;
            if (error) {
                // Out of descriptors, most likely: try again shortly instead of spinning.
                LogWarning("relay: accepting a connection failed: " + error.message());
                // No accept is pending until this timer fires. When Stop cancels it, the handler
                // gets an error and the loop ends there.
                retryTimer->expires_after(std::chrono::milliseconds(100));
                retryTimer->async_wait([this](const boost::system::error_code& e) {
                    if (!e) Accept();
                });
                return;
            }
            Admit(std::move(socket));
            Accept();
        });
    }

    void Admit(tcp::socket socket) {
        boost::system::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        const std::string address = ec ? "unknown" : remote.address().to_string();
        bool admitted = false;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;  // the socket closes as it goes
            int& count = perAddress[address];
            admitted = count < settings.maxConnectionsPerAddress;
            if (admitted) {
                ++count;
                ++live;
            } else if (count == 0) {
                perAddress.erase(address);
            }
        }
        auto connection = std::make_shared<Connection>(std::move(socket), context, address, admitted);
        if (!admitted) {
            LogWarning("relay: refused a connection from " + address + ": too many from there");
            connection->Start();
            connection->Close(wire::DisconnectCause::TooManyConnections, "too many connections from your address");
            return;
        }
        {
            std::lock_guard lock(mutex);
            // Forget the ones that ended now and then, so the list stays as long as the live ones.
            if (connections.size() > 64 && connections.size() > 2 * live.load())
                std::erase_if(connections, [](const std::weak_ptr<Connection>& c) { return c.expired(); });
            connections.push_back(connection);
        }
        connection->Start();
    }

    void TickLists() {
        listTimer->expires_after(settings.listInterval);
        listTimer->async_wait([this](const boost::system::error_code& error) {
            if (error) return;
            rooms.PairWaiting();
            rooms.SendListUpdates();
            rooms.TickMatches();
            TickLists();
        });
    }
};

RelayServer::RelayServer(RelaySettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

RelayServer::~RelayServer() { Stop(); }

int RelayServer::Start(const std::string& host, int port) {
    if (impl_->running) throw std::runtime_error("the relay is already running");
    RaiseDescriptorLimit();
    Impl& s = *impl_;
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
        s.acceptor.emplace(s.control);
        s.acceptor->open(endpoint.protocol());
        s.acceptor->set_option(tcp::acceptor::reuse_address(true));
        s.acceptor->bind(endpoint);
        s.acceptor->listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& error) {
        s.acceptor.reset();
        throw std::runtime_error("the relay cannot listen on " + host + ":" + std::to_string(port) + ": " + error.what());
    }
    s.work.emplace(s.io.get_executor());
    {
        std::lock_guard lock(s.mutex);
        s.stopping = false;
    }
    s.listTimer.emplace(s.control);
    s.retryTimer.emplace(s.control);
    s.banTimer.emplace(s.control);
    s.Accept();
    s.TickLists();
    if (s.settings.bannedAmong) s.TickBans();
    const int listening = s.acceptor->local_endpoint().port();
    const int threads = s.settings.threads > 0 ? s.settings.threads : UsableCpus();
    for (int i = 0; i < threads; ++i) s.threads.emplace_back([&s] { s.io.run(); });
    s.running = true;
    return listening;
}

void RelayServer::Stop() {
    Impl& s = *impl_;
    if (!s.running) return;
    s.running = false;
    asio::post(s.control, [&s] {
        boost::system::error_code ignored;
        s.acceptor->close(ignored);
        s.listTimer->cancel();
        s.retryTimer->cancel();
        s.banTimer->cancel();
    });
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        for (auto& weak : s.connections)
            if (auto c = weak.lock()) open.push_back(std::move(c));
        s.connections.clear();
    }
    for (auto& c : open) c->Close(wire::DisconnectCause::ServerDisconnect, "the server is stopping");
    open.clear();
    // The goodbyes get a moment to leave; then whatever is left is cut.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (s.live.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A check still at the storage finishes first; what it closes is closed by then anyway.
    s.banChecks.join();
    s.work.reset();
    s.io.stop();
    for (std::thread& t : s.threads) t.join();
    s.threads.clear();
    // A goodbye still queued past the grace (a busy machine) holds its connection in a handler
    // that will never run now: run what is left, on this thread, so every connection ends here
    // and none outlives the server.
    // Bounded: nothing re-arms once stopping, but a fault there must not hang the stop.
    s.io.restart();
    for (int round = 0; round < 1000 && s.io.poll() > 0; ++round) {
    }
    // Rooms and lobbies hold their players; without this the connections would outlive the server.
    s.rooms.Clear();
}

std::size_t RelayServer::ConnectionCount() const { return impl_->live.load(); }

std::size_t RelayServer::RoomCount() const { return impl_->rooms.TotalRooms(); }

}  // namespace services::relay
