// TCP writes over a POSIX stream socket.
#include "platform/net/TcpConnection.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/SysUtils.h"

// Keeps one stream socket and passes both kinds of write through SendAll. Connect must come first,
// and a failed send closes the socket, after which Connect may be called again.
void TTcpConnection::Connect() {
  if (Connected()) throw ESocketError("Already connected");
  socket_ = ConnectSocket(Host, Port, skStream);
}

void TTcpConnection::Write(const std::string& text) { SendAll(text.data(), text.size()); }

void TTcpConnection::WriteInteger(int32_t value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  SendAll(bytes, sizeof bytes);
}

void TTcpConnection::SendAll(const void* data, size_t count) {
  if (!Connected()) throw ESocketError("Not connected");
  const auto* bytes = static_cast<const unsigned char*>(data);
  // The system may take fewer bytes than offered: if it takes 4 of 10, the next round offers the
  // remaining 6. A count of zero sends nothing.
  while (count > 0) {
    // A peer that has gone must raise here, not end the program with SIGPIPE.
    const ssize_t sent = ::send(socket_.Fd(), bytes, count, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // Saved first, because closing the socket may overwrite errno.
      const int error = errno;
      socket_.Close();
      throw SocketError(Format("Cannot write to %s:%u", Host, Port), error);
    }
    bytes += sent;
    count -= static_cast<size_t>(sent);
  }
}
