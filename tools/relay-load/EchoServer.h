#pragma once
// The baseline: a plain TCP echo on asio, built the way the relay is (one
// thread per CPU, no delay), that sends back every byte it reads.
namespace relayload {

// Listens on 127.0.0.1:port, prints "echo listening on 127.0.0.1:PORT" and serves until killed.
int RunEchoServer(int port);

}  // namespace relayload
