// The debug output channel and its sinks' fallbacks.
#include "Components/core/NetDebug.h"

#include <bit>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LittleEndian.h"
#include "platform/win/Debug.h"

namespace {

constexpr int32_t PacketsPerBlock = 31;
constexpr size_t LogLineLimit = 255;
constexpr size_t MaxNameLength = 255;

}  // namespace

std::string TDebugValuePacket::Bytes() const {
  std::string bytes;
  bytes.reserve(20 + Name.size());
  AppendU32LE(bytes, SenderId);
  AppendU32LE(bytes, Block);
  AppendU32LE(bytes, Frame);
  bytes += static_cast<char>(Kind);
  bytes += static_cast<char>(Marker);
  bytes += static_cast<char>(NameLength);
  bytes += static_cast<char>(ValueSize);
  bytes.append(Name, 0, NameLength);
  AppendU32LE(bytes, std::bit_cast<uint32_t>(Value));
  return bytes;
}

void TDebug::Print(const std::string& text) {
  if (Targets.Contains(dtSystem)) OutputDebugStringA(text.c_str());
  if (Targets.Contains(dtNet)) SendText(text);
  if (Targets.Contains(dtFile)) WriteToFile(text);
}

void TDebug::FallBack(TDebugTarget failed, const char* message) {
  Targets = Targets + TDebugTargets{dtSystem} - TDebugTargets{failed};
  Print(message);
}

// Any failure of the connection (none attached, not connected, the peer gone) switches the
// network off; the text then goes to the remaining sinks.
void TDebug::SendText(const std::string& text) {
  try {
    if (TextConnection == nullptr) throw ESocketError("No text connection");
    TextConnection->Write("print");
    TextConnection->Write(text);
  } catch (...) {
    FallBack(dtNet, "Error in Net, fallback to system");
    Print(text);
  }
}

void TDebug::SendValue(const std::string& name, uint8_t kind, float value) {
  if (!std::isfinite(value)) return;
  if (Targets.Contains(dtNet)) SendValuePacket(name, kind, value);
}

// The block number is taken before the packet is filled, so a failing packet still counts in
// its block. After a failure the value is offered once more, which sends nothing now that the
// network is off.
void TDebug::SendValuePacket(const std::string& name, uint8_t kind, float value) {
  try {
    TDebugValuePacket packet;
    packet.Block = NextBlock();
    if (name.size() > MaxNameLength) throw ERangeError();
    packet.SenderId = SenderId;
    packet.Frame = Frame;
    packet.Kind = kind;
    packet.NameLength = static_cast<uint8_t>(name.size());
    packet.Name = name;
    packet.Value = value;
    if (ValueClient == nullptr) throw ESocketError("No value client");
    const std::string bytes = packet.Bytes();
    ValueClient->SendBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  } catch (...) {
    FallBack(dtNet, "Error in Net, fallback to system");
    SendValue(name, 0, value);
  }
}

uint32_t TDebug::NextBlock() {
  Countdown = Countdown - 1;
  if (Countdown < 0) {
    Countdown = PacketsPerBlock - 1;
    SendBlockNumber();
  }
  return Block;
}

void TDebug::SendBlockNumber() {
  Block = Block + 1;
  if (BlockConnection == nullptr) throw ESocketError("No block connection");
  BlockConnection->WriteInteger(static_cast<int32_t>(Block));
}

// A text of 254 bytes or more loses part or all of its line end.
void TDebug::WriteToFile(const std::string& text) {
  try {
    if (LogStream == nullptr) throw EWriteError();
    const std::string line = (text + "\r\n").substr(0, LogLineLimit);
    LogStream->WriteBuffer(line.data(), static_cast<int32_t>(line.size()));
  } catch (...) {
    FallBack(dtFile, "Error in File, fallback to system");
    Print(text);
  }
}

TDebug* DebugOutput = nullptr;

namespace {

// Makes the channel when the program starts and frees it when the program ends.
struct TDebugOutputLifetime {
  TDebugOutputLifetime() { DebugOutput = new TDebug(); }
  ~TDebugOutputLifetime() {
    delete DebugOutput;
    DebugOutput = nullptr;
  }
  TDebugOutputLifetime(const TDebugOutputLifetime&) = delete;
  TDebugOutputLifetime& operator=(const TDebugOutputLifetime&) = delete;
};

const TDebugOutputLifetime debugOutputLifetime;

}  // namespace
