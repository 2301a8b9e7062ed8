// A UDP client of the network pack: whoever attaches it sets Host and Port; each buffer it is
// given goes out as one datagram to them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/Socket.h"
#include "platform/rtl/Object.h"

class TUdpClient : public TObject {
 public:
  // Sends size bytes as one datagram to Host:Port. Raises ESocketError when the host cannot be
  // resolved, the datagram is too large, or the peer refused an earlier datagram.
  void SendBuffer(const void* buffer, int32_t size);

  std::string Host;
  uint16_t Port = 0;

 private:
  // The socket is connected to one destination, so the system reports a refusing peer to the
  // next send; it is made again when Host or Port have changed since.
  TSocket socket_;
  std::string socketHost_;
  uint16_t socketPort_ = 0;
};
