// What the network connection and client share: the error they raise, a socket descriptor that
// closes itself, and a socket connected to a host and port the caller names.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"

// Raised by every failing network operation: resolving, connecting, sending.
class ESocketError : public Exception {
 public:
  using Exception::Exception;
};

// An open socket descriptor, closed when the object goes or on Close; -1 when there is none.
class TSocket {
 public:
  TSocket() = default;
  explicit TSocket(int fd) : fd_(fd) {}
  TSocket(TSocket&& other) noexcept : fd_(other.Release()) {}
  TSocket& operator=(TSocket&& other) noexcept;
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  ~TSocket() { Close(); }

  int Fd() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Close();
  int Release();

 private:
  int fd_ = -1;
};

enum TSocketKind : uint8_t { skStream, skDatagram };

// A socket of that kind connected to host:port. The host is resolved with getaddrinfo and its
// addresses are tried in the resolver's order until one connects; nothing else is contacted.
// Raises ESocketError with the reason of the last failure.
TSocket ConnectSocket(const std::string& host, uint16_t port, TSocketKind kind);

// An ESocketError for a failed call, with the system's text for the error number.
ESocketError SocketError(const std::string& what, int error);
