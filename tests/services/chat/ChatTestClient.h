#pragma once
// A raw TCP client of the chat server for its tests: it writes exactly the
// bytes it is given and collects what the server sends, so the tests see the
// wire itself, not a client's reading of it.
#include <chrono>
#include <string>
#include <vector>

namespace services::testing {

class ChatTestClient {
public:
    // Connects to 127.0.0.1:port, from the loopback address from when given (another host, as
    // the server counts); small receive buffer when given (the slow-reader test).
    explicit ChatTestClient(int port, int receiveBuffer = 0, const std::string& from = "");
    ~ChatTestClient();
    ChatTestClient(const ChatTestClient&) = delete;
    ChatTestClient& operator=(const ChatTestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void Send(const std::string& bytes);
    // Reads until the received text holds needle (true) or timeout passes or the server closes (false).
    bool WaitFor(const std::string& needle, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads until the server closes the connection (true) or timeout passes (false).
    bool WaitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Everything received so far.
    const std::string& received() const { return received_; }
    // The received commands, one per bracketed group, brackets included.
    std::vector<std::string> Commands() const;
    void Forget() { received_.clear(); }

private:
    // One read of what is there within timeout; false when the server closed.
    bool ReadSome(std::chrono::milliseconds timeout);

    int fd_ = -1;
    bool closed_ = false;
    std::string received_;
};

}  // namespace services::testing
