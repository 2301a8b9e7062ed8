// The TCP connection against a listener on 127.0.0.1: the bytes that arrive, connecting to a
// port that refuses, and writing to a peer that has gone.
#include "platform/net/TcpConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/support/Loopback.h"

namespace {

using ::testing::HasSubstr;

// A connection to the listener, connected.
void ConnectTo(TTcpConnection& connection, const TLoopbackListener& listener, const std::string& host = "127.0.0.1") {
  connection.Host = host;
  connection.Port = listener.Port();
  connection.Connect();
}

TEST(TcpConnectionTest, StringsArriveAsTheyStandWithNoLineEnd) {
  TLoopbackListener listener;
  TLoopbackPeer peer = [&] {
    auto connection = std::make_unique<TTcpConnection>();
    ConnectTo(*connection, listener);
    EXPECT_TRUE(connection->Connected());
    TLoopbackPeer accepted = listener.Accept();
    connection->Write("print");
    connection->Write("");
    connection->Write(std::string("a\0b\r\n", 5));
    connection->Write("last");
    return accepted;
  }();
  // The connection is gone, so the peer sees everything and then the end.
  EXPECT_EQ(peer.ReadToEnd(), std::string("printa\0b\r\nlast", 14));
}

TEST(TcpConnectionTest, IntegersGoInTheMachinesByteOrder) {
  TLoopbackListener listener;
  TTcpConnection connection;
  ConnectTo(connection, listener);
  TLoopbackPeer peer = listener.Accept();
  connection.WriteInteger(0x01020304);
  connection.WriteInteger(-2);
  connection.WriteInteger(1);
  EXPECT_EQ(peer.Read(12), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF\x01\x00\x00\x00", 12));
}

TEST(TcpConnectionTest, HostNamesAreResolved) {
  TLoopbackListener listener;
  TTcpConnection connection;
  ConnectTo(connection, listener, "localhost");
  TLoopbackPeer peer = listener.Accept();
  connection.Write("via name");
  EXPECT_EQ(peer.Read(8), "via name");
}

TEST(TcpConnectionTest, ARefusingPortRaisesAndLeavesItUnconnected) {
  TRefusingTcpPort refusing;
  TTcpConnection connection;
  connection.Host = "127.0.0.1";
  connection.Port = refusing.Port();
  try {
    connection.Connect();
    ADD_FAILURE() << "Connect succeeded";
  } catch (const ESocketError& e) {
    EXPECT_THAT(e.Message, HasSubstr("Connection refused"));
  }
  EXPECT_FALSE(connection.Connected());
  EXPECT_THROW(connection.Write("x"), ESocketError);
  EXPECT_THROW(connection.WriteInteger(1), ESocketError);
}

TEST(TcpConnectionTest, AHostThatDoesNotResolveRaises) {
  TTcpConnection connection;
  connection.Port = 1;
  EXPECT_THROW(connection.Connect(), ESocketError);
  EXPECT_FALSE(connection.Connected());
}

TEST(TcpConnectionTest, ConnectingTwiceRaises) {
  TLoopbackListener listener;
  TTcpConnection connection;
  ConnectTo(connection, listener);
  EXPECT_THROW(connection.Connect(), ESocketError);
  EXPECT_TRUE(connection.Connected());
}

// The first write after the peer left may still be taken by the system; a later one fails,
// raises instead of ending the program with a broken pipe, and leaves the connection closed.
TEST(TcpConnectionTest, WritingToAPeerThatLeftRaisesAndCloses) {
  TLoopbackListener listener;
  TTcpConnection connection;
  ConnectTo(connection, listener);
  listener.Accept().Close();
  bool raised = false;
  for (int attempt = 0; attempt < 200 && !raised; ++attempt) {
    try {
      connection.Write("hello");
    } catch (const ESocketError&) {
      raised = true;
    }
    if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(connection.Connected());
}

}  // namespace
