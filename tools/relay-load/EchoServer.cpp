/*
 * Accepts TCP connections on the loopback interface and sends back whatever each one delivers,
 * with one thread per usable CPU running a shared io_context. Each accepted socket becomes a
 * connection object that alternates between one read and one write, kept alive by its own pending
 * handlers.
 */
#include "relay-load/EchoServer.h"

#include <sched.h>

#include <utility>  // first: Boost 1.74's coroutine support uses std::exchange without including it
#include <boost/asio.hpp>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace relayload {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

class EchoConnection : public std::enable_shared_from_this<EchoConnection> {
public:
    explicit EchoConnection(tcp::socket socket) : socket_(std::move(socket)) {}
    void Start() {
        boost::system::error_code ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        Read();
    }

private:
    void Read() {
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](auto error, std::size_t n) {
            // Returning without a new operation drops the last reference, which destroys the
            // connection and closes its socket.
            if (error) return;
            // The next read starts only after this write has finished, because both use the same
            // buffer.
            asio::async_write(self->socket_, asio::buffer(self->buffer_.data(), n),
                              [self](auto e, std::size_t) {
                                  if (!e) self->Read();
                              });
        });
    }
    tcp::socket socket_;
    std::array<char, 16 * 1024> buffer_{};
};

void Accept(tcp::acceptor& acceptor, asio::io_context& io) {
    // A strand per connection keeps its handlers from running at the same time on two threads. The
    // acceptor and io are captured by reference and must outlive the loop.
    acceptor.async_accept(asio::make_strand(io), [&acceptor, &io](auto error, tcp::socket socket) {
        if (!error) std::make_shared<EchoConnection>(std::move(socket))->Start();
        Accept(acceptor, io);
    });
}

}  // namespace

int RunEchoServer(int port) {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    std::printf("echo listening on 127.0.0.1:%d\n", acceptor.local_endpoint().port());
    std::fflush(stdout);
    Accept(acceptor, io);
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the CPUs this process may run on, so pinning it to fewer cores also lowers the thread
    // count; one thread if that cannot be read.
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread runs the context too: four CPUs mean three
    // extra threads.
    for (int i = 1; i < cpus; ++i) threads.emplace_back([&io] { io.run(); });
    io.run();
    for (auto& t : threads) t.join();
    return 0;
}

}  // namespace relayload
