// One answer, then nothing: after an answer that closes its connection, whatever the client sent
// behind the closing request in the same write is never read as a request, in clear and over
// TLS, and a refused guess cannot be followed by another on the same connection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "http_client.h"
#include "promtool.h"
#include "served_face.h"
#include "web_files.h"

namespace {

using ::testing::HasSubstr;

std::string Basic(const std::string& Credentials) {
  return "Authorization: Basic " + QByteArray::fromStdString(Credentials).toBase64().toStdString() + "\r\n";
}

// How many HTTP answers a stream of bytes holds.
int Answers(const std::string& Stream) {
  int Count = 0;
  for (size_t At = Stream.find("HTTP/1.1 "); At != std::string::npos; At = Stream.find("HTTP/1.1 ", At + 1)) ++Count;
  return Count;
}

struct OneAnswer : ::testing::Test, TServedFace {};

// Each closing answer, followed in the same write by three requests that would each be answered:
// the first answer says "Connection: close", and nothing follows it.
TEST_F(OneAnswer, NothingIsAnsweredAfterAClosingAnswer) {
  Serve();
  const std::string Next = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const struct {
    const char* Name;
    std::string First;
    int Status;
  } Cases[] = {
      {"Connection: close", "GET /nope HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 404},
      {"HTTP/1.0 without keep-alive", "GET /metrics HTTP/1.0\r\n\r\n", 200},
      {"an unreadable field", "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nNo colon\r\n\r\n", 400},
      {"another version", "GET /metrics HTTP/1.7\r\nHost: 127.0.0.1\r\n\r\n", 505},
      {"a chunked body", "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n", 413},
      {"a head too large", "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n",
       431},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    THttpConnection C(Port);
    ASSERT_TRUE(C.Send(K.First + Next + Next + Next));
    const THttpReply R = C.Read();
    EXPECT_EQ(R.Status, K.Status);
    EXPECT_EQ(R.Headers.count("connection") ? R.Headers.at("connection") : "", "close");
    EXPECT_TRUE(C.ClosedWithin(3000));
    EXPECT_EQ(C.Pending(), "") << "answered after the close";
  }
  // The face goes on for everyone else.
  EXPECT_EQ(HttpGet(Port, "/metrics").Status, 200);
}

// The one-line request of HTTP/0.9 names no version: refused at once, not after the head's 10 s.
TEST_F(OneAnswer, ARequestLineWithoutAVersionIsRefusedAtOnce) {
  Serve();
  for (const char* Line : {"GET /\r\n", "GET /metrics\n", "hello\r\n"}) {
    SCOPED_TRACE(Line);
    THttpConnection C(Port);
    const auto Start = std::chrono::steady_clock::now();
    ASSERT_TRUE(C.Send(Line));
    const THttpReply R = C.Read(false, 3000);
    EXPECT_EQ(R.Status, 400);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(3));
    EXPECT_TRUE(C.ClosedWithin(3000));
  }
}

// A wrong password and then the right one, in one write on one TLS connection: only the refusal,
// so every guess costs a new connection and a new handshake. openssl s_client sends the bytes as
// they are and prints what comes back.
TEST_F(OneAnswer, AGuessOverTlsEndsItsConnection) {
  TWebFiles Files;
  TServeLimits Limits;
  Limits.Security = Files.Security();
  Serve(Limits);
  const std::string Head = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const auto Exchange = [&](const std::string& Bytes) {
    return RunTool("openssl",
                   {"s_client", "-quiet", "-ign_eof", "-connect", QString("127.0.0.1:%1").arg(Port), "-CAfile",
                    Files.Q("console.crt"), "-verify_return_error"},
                   Bytes, {}, 20000);
  };
  const TToolResult Guess = Exchange(Head + Basic("keeper:swing off") + "\r\n" + Head + Basic("keeper:swing on") +
                                     "\r\n" + Head + Basic("keeper:swing on") + "\r\n");
  EXPECT_EQ(Answers(Guess.Output), 1) << Guess.Output;
  EXPECT_THAT(Guess.Output, HasSubstr("HTTP/1.1 401"));
  EXPECT_THAT(Guess.Output, ::testing::Not(HasSubstr("precessa_talking")));
  // The right password, kept alive, is answered twice on one connection.
  const TToolResult Right = Exchange(Head + Basic("keeper:swing on") + "\r\n" + Head + Basic("keeper:swing on") +
                                     "Connection: close\r\n\r\n");
  EXPECT_EQ(Answers(Right.Output), 2) << Right.Output;
}

}  // namespace
