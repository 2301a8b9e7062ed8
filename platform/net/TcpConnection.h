// A TCP connection of the network pack: whoever attaches it sets Host and Port and connects;
// the engine then writes strings and 32-bit integers to it. Writes block until the bytes are
// handed to the system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/Socket.h"
#include "platform/rtl/Object.h"

class TTcpConnection : public TObject {
 public:
  // Connects to Host:Port (every address the host resolves to, in turn). Raises ESocketError
  // when none answers or when already connected.
  void Connect();
  bool Connected() const { return socket_.Open(); }

  // Writes the string's bytes as they stand, no line end added.
  void Write(const std::string& text);
  // Writes the four bytes of value in the machine's byte order; never converted to network order.
  void WriteInteger(int32_t value);

  std::string Host;
  uint16_t Port = 0;

 private:
  // Sends every byte or raises ESocketError; a failed connection is closed.
  void SendAll(const void* data, size_t count);

  TSocket socket_;
};
