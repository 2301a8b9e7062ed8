// Peers on 127.0.0.1 for tests of network code: a TCP listener and the connections it accepts,
// a UDP receiver, and ports that refuse. Ports are chosen by the kernel; every wait is bounded
// by LoopbackWaitMs, so a test that expects bytes which never come fails instead of hanging.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

constexpr int LoopbackWaitMs = 5000;

// A socket descriptor of the test side, closed when the object goes.
class TLoopbackSocket {
 public:
  explicit TLoopbackSocket(int fd = -1) : fd_(fd) {}
  TLoopbackSocket(TLoopbackSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TLoopbackSocket& operator=(TLoopbackSocket&& other) noexcept;
  TLoopbackSocket(const TLoopbackSocket&) = delete;
  TLoopbackSocket& operator=(const TLoopbackSocket&) = delete;
  ~TLoopbackSocket() { Close(); }

  int Fd() const { return fd_; }
  void Close();
  // The port the socket is bound to.
  uint16_t Port() const;

 private:
  int fd_;
};

// The test's end of an accepted TCP connection.
class TLoopbackPeer {
 public:
  explicit TLoopbackPeer(TLoopbackSocket socket) : socket_(std::move(socket)) {}
  // Up to count bytes: fewer only when the sender closed or nothing came within the wait.
  std::string Read(size_t count);
  // Everything until the sender closes (or nothing more comes within the wait).
  std::string ReadToEnd();
  void Close() { socket_.Close(); }

 private:
  TLoopbackSocket socket_;
};

// A TCP listener on 127.0.0.1.
class TLoopbackListener {
 public:
  TLoopbackListener();
  uint16_t Port() const { return socket_.Port(); }
  // The next connection made to it; raises std::runtime_error when none comes within the wait.
  TLoopbackPeer Accept();

 private:
  TLoopbackSocket socket_;
};

// A UDP socket on 127.0.0.1 that receives datagrams.
class TLoopbackReceiver {
 public:
  TLoopbackReceiver();
  uint16_t Port() const { return socket_.Port(); }
  // The next datagram, whole; none when nothing came within the wait.
  std::optional<std::string> Receive();

 private:
  TLoopbackSocket socket_;
};

// A TCP port on 127.0.0.1 that refuses connections: bound but never listening, and held while
// the object lives, so no other socket can take it meanwhile.
class TRefusingTcpPort {
 public:
  TRefusingTcpPort();
  uint16_t Port() const { return socket_.Port(); }

 private:
  TLoopbackSocket socket_;
};

// A UDP port on 127.0.0.1 with nothing bound to it (taken from the kernel and released again).
uint16_t UnusedUdpPort();
