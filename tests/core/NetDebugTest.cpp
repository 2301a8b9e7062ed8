// The debug output channel against real sinks: listeners and a receiver on 127.0.0.1 for the
// text connection, the values and the block numbers, log files in a scratch folder, and the
// debugger output recorded through its sink.
#include "Components/core/NetDebug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtl/LittleEndian.h"
#include "platform/win/Debug.h"
#include "tests/support/Loopback.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> debuggerText;

void RecordDebuggerText(const char* text) { debuggerText.emplace_back(text); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields of a received value packet.
struct TReceivedPacket {
  uint32_t SenderId, Block, Frame;
  uint8_t Kind, Marker, NameLength, ValueSize;
  std::string Name;
  float Value;
};

TReceivedPacket Parse(const std::string& datagram) {
  EXPECT_GE(datagram.size(), 20u);
  const auto* p = reinterpret_cast<const uint8_t*>(datagram.data());
  TReceivedPacket packet{GetU32LE(p), GetU32LE(p + 4), GetU32LE(p + 8), p[12], p[13], p[14], p[15], {}, 0};
  EXPECT_EQ(datagram.size(), 20u + packet.NameLength);
  packet.Name = datagram.substr(16, packet.NameLength);
  uint32_t bits = GetU32LE(p + 16 + packet.NameLength);
  std::memcpy(&packet.Value, &bits, 4);
  return packet;
}

// The alphabet over and over, length bytes.
std::string Letters(size_t length) {
  std::string text(length, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

class NetDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    debuggerText.clear();
    savedSink_ = DebugStringSink;
    DebugStringSink = RecordDebuggerText;
  }
  void TearDown() override { DebugStringSink = savedSink_; }

  // Attaches a text connection to a listener of the test and returns the test's end of it.
  TLoopbackPeer AttachText() {
    text_->Host = "127.0.0.1";
    text_->Port = textListener_.Port();
    text_->Connect();
    debug_.TextConnection = text_.get();
    return textListener_.Accept();
  }
  // Attaches the value client and the block connection to the test's receiver and listener;
  // returns the test's end of the block connection.
  TLoopbackPeer AttachValues() {
    values_.Host = "127.0.0.1";
    values_.Port = receiver_.Port();
    debug_.ValueClient = &values_;
    blocks_->Host = "127.0.0.1";
    blocks_->Port = blockListener_.Port();
    blocks_->Connect();
    debug_.BlockConnection = blocks_.get();
    return blockListener_.Accept();
  }

  TDebug debug_;
  TLoopbackListener textListener_, blockListener_;
  TLoopbackReceiver receiver_;
  // Owned here, so that a test can close one and read to its end.
  std::unique_ptr<TTcpConnection> text_ = std::make_unique<TTcpConnection>();
  std::unique_ptr<TTcpConnection> blocks_ = std::make_unique<TTcpConnection>();
  TUdpClient values_;

 private:
  TDebugStringSink savedSink_ = nullptr;
};

TEST_F(NetDebugTest, StartsWithEverySinkOffAndNothingAttached) {
  EXPECT_TRUE(debug_.Targets.Empty());
  EXPECT_EQ(debug_.TextConnection, nullptr);
  EXPECT_EQ(debug_.ValueClient, nullptr);
  EXPECT_EQ(debug_.BlockConnection, nullptr);
  EXPECT_EQ(debug_.LogStream, nullptr);
  EXPECT_EQ(debug_.SenderId, 0u);
  EXPECT_EQ(debug_.Countdown, 0);
  EXPECT_EQ(debug_.Block, 0u);
  EXPECT_EQ(debug_.Frame, 0u);
}

// The program's own state: nothing is on, so nothing reaches any sink, attached or not.
TEST_F(NetDebugTest, WithNoTargetNothingGoesOutButTheFrameIsKept) {
  TLoopbackPeer text = AttachText();
  TLoopbackPeer blocks = AttachValues();
  debug_.Print("silent");
  debug_.SendValue("FPS", 1, 60.0f);
  debug_.SetFrame(42);
  EXPECT_EQ(debug_.Frame, 42u);
  EXPECT_EQ(debug_.Block, 0u);
  EXPECT_TRUE(debuggerText.empty());
  EXPECT_TRUE(debug_.Targets.Empty());
  // The first value sent once the network is on opens block 1: nothing went before it.
  debug_.Targets = {dtNet};
  debug_.SendValue("after", 0, 1.0f);
  EXPECT_EQ(blocks.Read(4), std::string("\x01\x00\x00\x00", 4));
  const TReceivedPacket packet = Parse(receiver_.Receive().value_or(""));
  EXPECT_EQ(packet.Name, "after");
  EXPECT_EQ(packet.Frame, 42u);
  debug_.TextConnection = nullptr;
  text_.reset();
  EXPECT_EQ(text.ReadToEnd(), "");
}

TEST_F(NetDebugTest, PrintGoesToEverySinkThatIsOn) {
  TempDir dir;
  const std::string log = dir.File("debug.log");
  debug_.LogStream = std::make_unique<TFileStream>(log, fmCreate);
  TLoopbackPeer text = AttachText();
  debug_.Targets = {dtSystem, dtNet, dtFile};
  debug_.Print("hello");
  debug_.Print("world");
  EXPECT_EQ(debuggerText, (std::vector<std::string>{"hello", "world"}));
  EXPECT_EQ(text.Read(20), "printhelloprintworld");
  debug_.LogStream.reset();
  EXPECT_EQ(ReadFile(log), "hello\r\nworld\r\n");
  EXPECT_EQ(debug_.Targets, (TDebugTargets{dtSystem, dtNet, dtFile}));
}

// The first packet after construction: its block number goes first on the block connection,
// then a 23-byte datagram.
TEST_F(NetDebugTest, TheFirstValuePacketHasTheDocumentedBytes) {
  TLoopbackPeer blocks = AttachValues();
  debug_.Targets = {dtNet};
  debug_.SetFrame(7);
  debug_.SendValue("FPS", 1, 60.0f);
  EXPECT_EQ(blocks.Read(4), std::string("\x01\x00\x00\x00", 4));
  const std::string expected("\x00\x00\x00\x00\x01\x00\x00\x00\x07\x00\x00\x00\x01\x03\x03\x04"
                             "FPS\x00\x00\x70\x42",
                             23);
  EXPECT_EQ(receiver_.Receive(), expected);
  EXPECT_TRUE(debuggerText.empty());
}

// 63 packets: blocks 1, 2 and 3 open at packets 1, 32 and 63, and only their numbers travel on
// the block connection, as raw 32-bit integers.
TEST_F(NetDebugTest, PacketsComeInBlocksOf31) {
  TLoopbackPeer blocks = AttachValues();
  debug_.Targets = {dtNet};
  debug_.SenderId = 0xA1B2C3D4;
  for (uint32_t i = 1; i <= 63; ++i) {
    debug_.SetFrame(1000 + i);
    debug_.SendValue(std::string(i % 7, static_cast<char>('a' + i % 26)), static_cast<uint8_t>(i % 3),
                     static_cast<float>(i) * 0.5f);
  }
  for (uint32_t i = 1; i <= 63; ++i) {
    SCOPED_TRACE(i);
    const TReceivedPacket packet = Parse(receiver_.Receive().value_or(""));
    EXPECT_EQ(packet.SenderId, 0xA1B2C3D4u);
    EXPECT_EQ(packet.Block, (i - 1) / 31 + 1);
    EXPECT_EQ(packet.Frame, 1000 + i);
    EXPECT_EQ(packet.Kind, i % 3);
    EXPECT_EQ(packet.Marker, 3);
    EXPECT_EQ(packet.NameLength, i % 7);
    EXPECT_EQ(packet.ValueSize, 4);
    EXPECT_EQ(packet.Name, std::string(i % 7, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(packet.Value, static_cast<float>(i) * 0.5f);
  }
  debug_.BlockConnection = nullptr;
  blocks_.reset();
  EXPECT_EQ(blocks.ReadToEnd(), std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00", 12));
  EXPECT_EQ(debug_.Block, 3u);
  EXPECT_EQ(debug_.Countdown, 30);
}

// Infinite and NaN values are dropped without taking a block number; an empty name and a name
// of 255 bytes are sent.
TEST_F(NetDebugTest, OnlyFiniteValuesWithNamesUpTo255BytesAreSent) {
  TLoopbackPeer blocks = AttachValues();
  debug_.Targets = {dtNet};
  debug_.SendValue("inf", 1, std::numeric_limits<float>::infinity());
  debug_.SendValue("-inf", 1, -std::numeric_limits<float>::infinity());
  debug_.SendValue("nan", 1, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(debug_.Block, 0u);
  debug_.SendValue("", 2, -1.5f);
  debug_.SendValue(std::string(255, 'n'), 0, 0.0f);
  const std::string empty = receiver_.Receive().value_or("");
  EXPECT_EQ(empty.size(), 20u);
  EXPECT_EQ(Parse(empty).Value, -1.5f);
  EXPECT_EQ(Parse(empty).Block, 1u);
  const std::string longest = receiver_.Receive().value_or("");
  EXPECT_EQ(longest.size(), 275u);
  EXPECT_EQ(Parse(longest).Name, std::string(255, 'n'));
  EXPECT_EQ(blocks.Read(4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_TRUE(debuggerText.empty());
}

// Each line is the text and CR LF, cut to 255 bytes.
TEST_F(NetDebugTest, LogLinesEndInCrLfAndAreCutTo255Bytes) {
  const struct {
    size_t length;
    std::string ending;
  } cases[] = {{0, "\r\n"}, {10, "\r\n"}, {253, "\r\n"}, {254, "\r"}, {255, ""}, {300, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    TempDir dir;
    const std::string log = dir.File("debug.log");
    {
      TDebug debug;
      debug.LogStream = std::make_unique<TFileStream>(log, fmCreate);
      debug.Targets = {dtFile};
      debug.Print(Letters(c.length));
      debug.Print("next");
      EXPECT_EQ(debug.Targets, TDebugTargets{dtFile});
    }
    EXPECT_EQ(ReadFile(log), Letters(c.length).substr(0, 255) + c.ending + "next\r\n");
  }
  EXPECT_TRUE(debuggerText.empty());
}

// A log file that cannot be written switches the file off and the debugger on; the message and
// the text go to the debugger only, and so does everything after.
TEST_F(NetDebugTest, AFailingLogFileFallsBackToTheDebugger) {
  TempDir dir;
  const std::string readOnly = dir.Write("read-only.log", "kept");
  const struct {
    const char* name;
    std::function<std::unique_ptr<TStream>()> open;
  } cases[] = {
      {"no stream", [] { return std::unique_ptr<TStream>(); }},
      {"opened for reading", [&] { return std::make_unique<TFileStream>(readOnly, fmOpenRead); }},
      {"a full device", [] { return std::make_unique<TFileStream>("/dev/full", fmOpenWrite); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    debuggerText.clear();
    TDebug debug;
    debug.LogStream = c.open();
    debug.Targets = {dtFile};
    debug.Print("text");
    EXPECT_EQ(debug.Targets, TDebugTargets{dtSystem});
    debug.Print("more");
    EXPECT_EQ(debuggerText, (std::vector<std::string>{"Error in File, fallback to system", "text", "more"}));
  }
  EXPECT_EQ(ReadFile(readOnly), "kept");
}

// With the network still on, the fallback message and the text go over the text connection.
TEST_F(NetDebugTest, AFailingLogFileFallsBackToTheRemainingSinks) {
  TLoopbackPeer text = AttachText();
  debug_.Targets = {dtNet, dtFile};
  debug_.Print("line");
  EXPECT_EQ(debug_.Targets, (TDebugTargets{dtSystem, dtNet}));
  EXPECT_EQ(debuggerText, (std::vector<std::string>{"Error in File, fallback to system", "line"}));
  const std::string expected = "printline" "printError in File, fallback to system" "printline";
  EXPECT_EQ(text.Read(expected.size()), expected);
}

// A text connection that never connected (its peer refused) or was never attached switches the
// network off and the debugger on, and the text goes to the debugger.
TEST_F(NetDebugTest, AFailingTextConnectionFallsBackToTheDebugger) {
  TRefusingTcpPort refusing;
  TTcpConnection refused;
  refused.Host = "127.0.0.1";
  refused.Port = refusing.Port();
  EXPECT_THROW(refused.Connect(), ESocketError);
  for (TTcpConnection* connection : {&refused, static_cast<TTcpConnection*>(nullptr)}) {
    debuggerText.clear();
    TDebug debug;
    debug.TextConnection = connection;
    debug.Targets = {dtNet};
    debug.Print("hi");
    EXPECT_EQ(debug.Targets, TDebugTargets{dtSystem});
    EXPECT_EQ(debuggerText, (std::vector<std::string>{"Error in Net, fallback to system", "hi"}));
    // Values stay off with the network.
    debug.SendValue("FPS", 1, 60.0f);
    EXPECT_EQ(debug.Block, 0u);
    EXPECT_EQ(debuggerText.size(), 2u);
  }
}

// A value packet that cannot go (the block connection refused, the name too long, the peer of
// the datagrams refusing) switches the network off; only the message reaches the debugger and
// the value is not sent.
TEST_F(NetDebugTest, AFailingValuePacketFallsBackWithTheMessageOnly) {
  TLoopbackPeer blocks = AttachValues();
  {
    SCOPED_TRACE("name too long");
    debug_.Targets = {dtNet};
    debug_.SendValue(std::string(256, 'n'), 1, 2.0f);
    EXPECT_EQ(debug_.Targets, TDebugTargets{dtSystem});
    EXPECT_EQ(debuggerText, std::vector<std::string>{"Error in Net, fallback to system"});
    // The failed packet took its place in block 1; the next one that goes is in it too.
    debug_.Targets = {dtNet};
    debug_.SendValue("next", 1, 3.0f);
    const TReceivedPacket next = Parse(receiver_.Receive().value_or(""));
    EXPECT_EQ(next.Name, "next");
    EXPECT_EQ(next.Block, 1u);
    EXPECT_EQ(debug_.Countdown, 29);
  }
  {
    SCOPED_TRACE("block connection refused");
    debuggerText.clear();
    TRefusingTcpPort refusing;
    TTcpConnection refused;
    refused.Host = "127.0.0.1";
    refused.Port = refusing.Port();
    EXPECT_THROW(refused.Connect(), ESocketError);
    TDebug debug;
    debug.ValueClient = &values_;
    debug.BlockConnection = &refused;
    debug.Targets = {dtNet};
    debug.SendValue("FPS", 1, 60.0f);
    EXPECT_EQ(debug.Targets, TDebugTargets{dtSystem});
    EXPECT_EQ(debuggerText, std::vector<std::string>{"Error in Net, fallback to system"});
    EXPECT_EQ(debug.Block, 1u);
    // Nothing went out for it: the next datagram the receiver sees is sent after it.
    debug.BlockConnection = blocks_.get();
    debug.Targets = {dtNet};
    debug.SendValue("later", 1, 1.0f);
    EXPECT_EQ(Parse(receiver_.Receive().value_or("")).Name, "later");
  }
  {
    SCOPED_TRACE("datagrams refused");
    debuggerText.clear();
    TUdpClient refusedValues;
    refusedValues.Host = "127.0.0.1";
    refusedValues.Port = UnusedUdpPort();
    TDebug debug;
    debug.ValueClient = &refusedValues;
    debug.BlockConnection = blocks_.get();
    debug.Targets = {dtNet};
    // The refusal is reported to a send after the first datagram; each try is bounded.
    for (int attempt = 0; attempt < 200 && debug.Targets.Contains(dtNet); ++attempt) {
      debug.SendValue("FPS", 1, 60.0f);
      if (debug.Targets.Contains(dtNet)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(debug.Targets, TDebugTargets{dtSystem});
    EXPECT_EQ(debuggerText, std::vector<std::string>{"Error in Net, fallback to system"});
  }
}

TEST_F(NetDebugTest, TheProgramsChannelExistsWithEverySinkOff) {
  ASSERT_NE(DebugOutput, nullptr);
  EXPECT_TRUE(DebugOutput->Targets.Empty());
  const uint32_t frame = DebugOutput->Frame;
  DebugOutput->Print("nowhere");
  DebugOutput->SendValue("FPS", 1, 60.0f);
  DebugOutput->SetFrame(frame + 1);
  EXPECT_EQ(DebugOutput->Frame, frame + 1);
  EXPECT_EQ(DebugOutput->Block, 0u);
  EXPECT_TRUE(debuggerText.empty());
  DebugOutput->SetFrame(frame);
}

}  // namespace
