#pragma once
// The outside servers a cluster of ours runs beside it, started by the tests
// themselves: a Redis server on a unix socket in a temporary folder (no TCP
// port at all), and HAProxy listening on sockets the test bound to port 0 and
// hands it as inherited descriptors, so no port is ever guessed.
#include <optional>
#include <string>
#include <vector>

namespace services::testing {

// The path of an installed program (searched in PATH, then /usr/sbin and /sbin), or nullopt.
std::optional<std::string> FindProgram(const std::string& name);

class RedisProcess {
public:
    // Starts redis-server in a new temporary folder and waits (up to 30 s) until it answers.
    // Check problem(): not empty when it could not be started (with the reason).
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    const std::string& problem() const { return problem_; }
    // "unix:///.../redis.sock", for --redis.
    std::string Url() const { return "unix://" + socket_; }
    // Stops the server (SIGTERM, waited for); Start brings it back on the same socket.
    void Stop();
    bool Start();

private:
    std::string program_, dir_, socket_, problem_;
    int pid_ = -1;
};

class HaproxyProcess {
public:
    struct Frontend {
        std::string name;
        std::string mode;                  // "http" or "tcp"
        std::vector<int> serverPorts;      // on 127.0.0.1, taken in turn (round robin)
    };
    // Binds a loopback socket of port 0 per frontend and starts haproxy on them.
    explicit HaproxyProcess(const std::vector<Frontend>& frontends);
    ~HaproxyProcess();
    HaproxyProcess(const HaproxyProcess&) = delete;
    HaproxyProcess& operator=(const HaproxyProcess&) = delete;

    const std::string& problem() const { return problem_; }
    // The port of each frontend, in the order given.
    const std::vector<int>& ports() const { return ports_; }

private:
    std::string dir_, problem_;
    std::vector<int> ports_;
    int pid_ = -1;
};

}  // namespace services::testing
