// UDP datagrams over a connected POSIX datagram socket.
#include "platform/net/UdpClient.h"

#include <sys/socket.h>

#include <cerrno>

#include "platform/rtl/SysUtils.h"

// Sends each buffer with one send call, connecting on first use and again when the destination
// changes.
void TUdpClient::SendBuffer(const void* buffer, int32_t size) {
  if (size < 0) throw ESocketError(Format("Invalid datagram size %d", size));
  if (!socket_.Open() || socketHost_ != Host || socketPort_ != Port) {
    socket_.Close();
    socket_ = ConnectSocket(Host, Port, skDatagram);
    // Recorded only once connected; if ConnectSocket throws, the socket stays closed and the next
    // call tries again.
    socketHost_ = Host;
    socketPort_ = Port;
  }
  ssize_t sent;
  do {
    sent = ::send(socket_.Fd(), buffer, static_cast<size_t>(size), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) throw SocketError(Format("Cannot send to %s:%u", Host, Port), errno);
  if (sent != size) throw ESocketError(Format("Datagram to %s:%u cut short", Host, Port));
}
