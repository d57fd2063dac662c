#pragma once
// The chat server under load: the real bacteria-server binary in a process of its
// own, pinned to the cores it is measured on, so the load's clients never take its
// time; stopped with SIGTERM when this object goes.
#include <string>

namespace chatload {

class ServerChild {
public:
    // Starts serverBinary with only the chat on a free port and its data in dataDir, on cpus
    // (taskset's list, e.g. "0,1"). Throws std::runtime_error when it does not come up.
    ServerChild(const std::string& serverBinary, const std::string& dataDir, const std::string& cpus);
    ~ServerChild();
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;

    int port() const { return port_; }
    // The server's resident memory, in bytes.
    long long ResidentBytes() const;
    // The server's CPU time (user + system) so far, in seconds.
    double CpuSeconds() const;

private:
    int pid_ = -1;
    int port_ = 0;
};

}  // namespace chatload
