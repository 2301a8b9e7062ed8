// Loopback peers over POSIX sockets.
#include "tests/support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Hands tests kernel-chosen loopback ports and reads what arrives there with bounded waits.
// BoundSocket opens each socket, the listener, receiver and peer types own one, and Port asks the
// kernel which number it got. Reads go through WaitReadable before they touch the socket. Set-up
// errors throw through Fail with the errno text, while a peer's reads return whatever they had
// collected.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A socket of that type bound to 127.0.0.1 on a port the kernel picks.
TLoopbackSocket BoundSocket(int type) {
  TLoopbackSocket socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
  if (socket.Fd() < 0) Fail("socket");
  const sockaddr_in address = LoopbackAddress(0);
  // Port 0 asks the kernel for a free port. If bind fails, the throw destroys socket, which closes
  // the descriptor.
  if (::bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Fail("bind");
  return socket;
}

// True when fd has something to read (or has been closed) within the wait.
bool WaitReadable(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, LoopbackWaitMs);
  } while (ready < 0 && errno == EINTR);
  // A hang-up or socket error also makes poll return 1, so the following recv reports it. An
  // interrupted poll starts again with the full wait.
  return ready > 0;
}

}  // namespace

TLoopbackSocket& TLoopbackSocket::operator=(TLoopbackSocket&& other) noexcept {
  // Without this test a self-move would close the descriptor and leave -1.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void TLoopbackSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint16_t TLoopbackSocket::Port() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) Fail("getsockname");
  return ntohs(address.sin_port);
}

std::string TLoopbackPeer::Read(size_t count) {
  std::string bytes;
  while (bytes.size() < count && WaitReadable(socket_.Fd())) {
    // Asks for the missing bytes alone, so later ones stay queued for the next call: with count 10
    // and 4 received, the next piece is 6.
    std::vector<char> piece(count - bytes.size());
    const ssize_t got = ::recv(socket_.Fd(), piece.data(), piece.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(piece.data(), static_cast<size_t>(got));
  }
  return bytes;
}

std::string TLoopbackPeer::ReadToEnd() {
  std::string bytes;
  while (WaitReadable(socket_.Fd())) {
    char piece[4096];
    const ssize_t got = ::recv(socket_.Fd(), piece, sizeof piece, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(piece, static_cast<size_t>(got));
  }
  return bytes;
}

TLoopbackListener::TLoopbackListener() : socket_(BoundSocket(SOCK_STREAM)) {
  // Once listening, the kernel completes connections by itself, so a test may connect before it
  // calls Accept.
  if (::listen(socket_.Fd(), 8) != 0) Fail("listen");
}

TLoopbackPeer TLoopbackListener::Accept() {
  if (!WaitReadable(socket_.Fd())) throw std::runtime_error("no connection came to the listener");
  TLoopbackSocket accepted(::accept4(socket_.Fd(), nullptr, nullptr, SOCK_CLOEXEC));
  if (accepted.Fd() < 0) Fail("accept");
  return TLoopbackPeer(std::move(accepted));
}

TLoopbackReceiver::TLoopbackReceiver() : socket_(BoundSocket(SOCK_DGRAM)) {}

std::optional<std::string> TLoopbackReceiver::Receive() {
  if (!WaitReadable(socket_.Fd())) return std::nullopt;
  // Larger than any UDP payload over IPv4 (65507 bytes), so recv cuts nothing off. An empty
  // datagram gives an empty string, distinct from nullopt.
  std::vector<char> datagram(65536);
  ssize_t got;
  do {
    got = ::recv(socket_.Fd(), datagram.data(), datagram.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail("recv");
  return std::string(datagram.data(), static_cast<size_t>(got));
}

TRefusingTcpPort::TRefusingTcpPort() : socket_(BoundSocket(SOCK_STREAM)) {}

uint16_t UnusedUdpPort() { return BoundSocket(SOCK_DGRAM).Port(); }
