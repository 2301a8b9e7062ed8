// Sockets over POSIX: resolving with getaddrinfo, connecting address by address.
#include "platform/net/Socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/rtl/SysUtils.h"

// Turns a host and port into a connected descriptor owned by a TSocket. ConnectSocket wraps each
// candidate descriptor at once, so a failed attempt closes it on leaving the loop body, and
// success moves it out to the caller. Ownership moves through Release, which leaves -1 behind, so
// one descriptor is not closed by two objects.
TSocket& TSocket::operator=(TSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

void TSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int TSocket::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

ESocketError SocketError(const std::string& what, int error) {
  return ESocketError(Format("%s: %s", what, std::strerror(error)));
}

namespace {

// Connects fd to the address; 0 or the error number. A connect cut short by a signal goes on in
// the background, so its outcome is waited for rather than started again.
int ConnectTo(int fd, const addrinfo& address) {
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return 0;
  if (errno != EINTR) return errno;
  pollfd waiting{fd, POLLOUT, 0};
  // The poll has no timeout, so after an interrupted connect this blocks until the attempt ends; a
  // further signal merely restarts the wait.
  while (::poll(&waiting, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  // Writability shows only that the attempt has ended, not that it succeeded; SO_ERROR holds its
  // outcome, 0 for a connection.
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return errno;
  return error;
}

}  // namespace

TSocket ConnectSocket(const std::string& host, uint16_t port, TSocketKind kind) {
  const std::string target = Format("%s:%u", host, port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = kind == skStream ? SOCK_STREAM : SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (resolved != 0) {
    // For EAI_SYSTEM the reason lies in errno; the other codes have their own texts.
    throw ESocketError(Format("Cannot resolve %s: %s", target,
                              resolved == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(resolved)));
  }
  // Taken over only after success, when found is set; the list is then freed on return and on
  // throw alike.
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);
  // Reported if the resolver's list holds no address to try.
  int lastError = EADDRNOTAVAIL;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    TSocket socket(::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol));
    if (!socket.Open()) {
      lastError = errno;
      continue;
    }
    lastError = ConnectTo(socket.Fd(), *address);
    if (lastError == 0) return socket;
  }
  throw SocketError("Cannot connect to " + target, lastError);
}
