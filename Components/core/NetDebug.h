// The debug output channel: text lines to the debugger, a TCP text connection and a log file,
// named values as small UDP datagrams in numbered blocks whose numbers travel over a second TCP
// connection. Each sink is on only while its target is set; a failing sink switches itself off
// and falls back to the debugger. DebugOutput is the one channel of the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/TcpConnection.h"
#include "platform/net/UdpClient.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Streams.h"

// The sinks, by their bit in TDebugTargets: debugger output 2, network (text connection and
// values) 4, log file 16.
enum TDebugTarget : uint8_t { dtSystem = 1, dtNet = 2, dtFile = 4 };
using TDebugTargets = TSet<TDebugTarget>;
static_assert(TDebugTargets{dtSystem}.ToBits() == 2 && TDebugTargets{dtNet}.ToBits() == 4 &&
              TDebugTargets{dtFile}.ToBits() == 16);

// One named value as it goes out in one datagram: the fields below in this order, little-endian,
// the name's bytes (no terminator) between ValueSize and Value; 20 + NameLength bytes in all.
struct TDebugValuePacket {
  uint32_t SenderId = 0;
  uint32_t Block = 0;
  uint32_t Frame = 0;
  uint8_t Kind = 0;        // 0, 1 or 2, as the sender passes it
  uint8_t Marker = 3;      // always 3
  uint8_t NameLength = 0;  // the name's length, 0 to 255
  uint8_t ValueSize = 4;   // the value is a 32-bit float
  std::string Name;
  float Value = 0;

  // The datagram's bytes.
  std::string Bytes() const;
};

class TDebug : public TObject {
 public:
  // Every sink off and nothing attached.
  TDebug() = default;
  // Frees the log stream.
  ~TDebug() override = default;

  // The text to every sink that is on: debugger, text connection, log file, in that order.
  void Print(const std::string& text);
  // "print", then the text, over the text connection.
  void SendText(const std::string& text);
  // One value packet when the value is finite and the network is on.
  void SendValue(const std::string& name, uint8_t kind, float value);
  // Builds the packet in the current block and sends it as one datagram.
  void SendValuePacket(const std::string& name, uint8_t kind, float value);
  // The block number for the next packet; every 31st packet opens a new block.
  uint32_t NextBlock();
  // Starts a new block and sends its number over the block connection.
  void SendBlockNumber();
  void SetFrame(uint32_t value) { Frame = value; }
  // One line (the text and CR LF, cut to 255 bytes) to the log file.
  void WriteToFile(const std::string& text);

  // Attached by whoever sets up the channel; not owned.
  TTcpConnection* TextConnection = nullptr;
  TUdpClient* ValueClient = nullptr;
  TTcpConnection* BlockConnection = nullptr;
  std::unique_ptr<TStream> LogStream;
  TDebugTargets Targets;
  uint32_t SenderId = 0;  // first field of every value packet
  int32_t Countdown = 0;  // value packets left in the current block
  uint32_t Block = 0;     // current block number
  uint32_t Frame = 0;     // frame number carried in every value packet

 private:
  // After a sink failed: debugger output on, that sink off, the message to what remains.
  void FallBack(TDebugTarget failed, const char* message);
};

// The program's debug channel, made when the program starts and freed when it ends.
extern TDebug* DebugOutput;
