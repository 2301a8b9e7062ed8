// The UDP client against a receiver on 127.0.0.1: one buffer, one datagram; the destination
// follows Host and Port; a refusing peer and bad destinations raise.
#include "platform/net/UdpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/Loopback.h"

namespace {

TEST(UdpClientTest, EachBufferIsOneDatagram) {
  TLoopbackReceiver receiver;
  TUdpClient client;
  client.Host = "127.0.0.1";
  client.Port = receiver.Port();
  const std::string first("\x00\x01\x02\xFF", 4);
  const std::string second(300, 'v');
  client.SendBuffer(first.data(), static_cast<int32_t>(first.size()));
  client.SendBuffer(second.data(), static_cast<int32_t>(second.size()));
  EXPECT_EQ(receiver.Receive(), first);
  EXPECT_EQ(receiver.Receive(), second);
}

TEST(UdpClientTest, ANewPortTakesTheNextDatagram) {
  TLoopbackReceiver before;
  TLoopbackReceiver after;
  TUdpClient client;
  client.Host = "localhost";
  client.Port = before.Port();
  client.SendBuffer("one", 3);
  client.Port = after.Port();
  client.SendBuffer("two", 3);
  EXPECT_EQ(before.Receive(), "one");
  EXPECT_EQ(after.Receive(), "two");
}

TEST(UdpClientTest, BadDestinationsAndSizesRaise) {
  TUdpClient client;
  EXPECT_THROW(client.SendBuffer("x", 1), ESocketError);  // no host
  TLoopbackReceiver receiver;
  client.Host = "127.0.0.1";
  client.Port = receiver.Port();
  const std::string tooLarge(70000, 'x');
  EXPECT_THROW(client.SendBuffer(tooLarge.data(), static_cast<int32_t>(tooLarge.size())), ESocketError);
  EXPECT_THROW(client.SendBuffer("x", -1), ESocketError);
  client.SendBuffer("ok", 2);
  EXPECT_EQ(receiver.Receive(), "ok");
}

// The system learns of the refusal after a datagram has gone, so a later send raises.
TEST(UdpClientTest, APeerThatRefusesMakesALaterSendRaise) {
  TUdpClient client;
  client.Host = "127.0.0.1";
  client.Port = UnusedUdpPort();
  bool raised = false;
  for (int attempt = 0; attempt < 200 && !raised; ++attempt) {
    try {
      client.SendBuffer("x", 1);
    } catch (const ESocketError&) {
      raised = true;
    }
    if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(raised);
}

}  // namespace
