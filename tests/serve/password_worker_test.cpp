// Password checks run beside the serving thread: while bcrypt works through a flood of guesses,
// credentials found right before are answered as quickly as ever, a request whose check is under
// way gets its answer when the check ends (and what it pipelined behind it after that), and a
// password is compared as bytes, never cut at a NUL.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_client.h"
#include "promtool.h"
#include "serve/basic_auth.h"
#include "serve/serve_config.h"
#include "served_face.h"

namespace {

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

std::string Authorization(const std::string& Credentials) {
  return "Authorization: Basic " + QByteArray::fromStdString(Credentials).toBase64().toStdString() + "\r\n";
}

std::string Request(const std::string& Credentials, const std::string& Extra = {}) {
  return "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Authorization(Credentials) + Extra + "\r\n";
}

// The keeper with the password "swing on", hashed by htpasswd at Cost.
std::shared_ptr<TServeSecurity> KeeperAtCost(const TTempDir& Dir, int Cost) {
  const TToolResult Hash = RunTool("htpasswd", {"-nbB", "-C", QString::number(Cost), "keeper", "swing on"});
  EXPECT_EQ(Hash.ExitCode, 0) << Hash.Output;
  std::string KeeperHash = Hash.Output.substr(Hash.Output.find(':') + 1);
  KeeperHash = KeeperHash.substr(0, KeeperHash.find_first_of("\r\n"));
  std::ofstream(Dir.Str() + "web.yml") << "basic_auth_users:\n  keeper: '" << KeeperHash << "'\n";
  auto Security = std::make_shared<TServeSecurity>();
  std::string Error;
  EXPECT_TRUE(LoadServeConfig(Dir.Str() + "web.yml", *Security, Error)) << Error;
  return Security;
}

TEST(PasswordBytes, ANulByteMakesAPasswordWrongNeverShorter) {
  TTempDir Dir;
  const std::shared_ptr<TServeSecurity> Security = KeeperAtCost(Dir, 4);
  const std::string Hash = Security->Users.at("keeper");
  using namespace std::string_literals;
  const struct {
    std::string Password;
    bool Matches;
  } Cases[] = {
      {"swing on", true},     {"swing on\0x"s, false}, {"swing on\0"s, false},
      {"\0swing on"s, false}, {"swing o", false},      {"", false},
  };
  for (const auto& K : Cases) EXPECT_EQ(PasswordMatchesHash(K.Password, Hash), K.Matches) << K.Password.size();
  // Through the whole check: refused, and not remembered as the keeper's.
  TBasicAuth Auth(*Security);
  const QByteArray WithNul = "Basic " + QByteArray("keeper:swing on\0x", 17).toBase64();
  EXPECT_EQ(Auth.Check(WithNul, nullptr), TBasicAuth::TVerdict::Refused);
  EXPECT_EQ(Auth.Check(WithNul, nullptr), TBasicAuth::TVerdict::Refused);
  EXPECT_TRUE(Auth.Allows("Basic " + QByteArray("keeper:swing on").toBase64()));
}

struct PasswordWorker : ::testing::Test, TServedFace {
  void ServeAtCost(int Cost) {
    TServeLimits Limits;
    Limits.Security = KeeperAtCost(Dir, Cost);
    Limits.PasswordChecksPerSecond = 1000;  // the worker, not the budget, is what is busy here
    Limits.PasswordCheckBurst = 1000;
    Serve(Limits);
  }
  TTempDir Dir;
};

// A check that is under way answers when it ends; what the client pipelined behind it is read and
// answered after it, in order, on the same connection.
TEST_F(PasswordWorker, ACheckedRequestIsAnsweredWhenItsCheckEnds) {
  ServeAtCost(8);
  THttpConnection C(Port);
  ASSERT_TRUE(C.Send(Request("keeper:swing on") + Request("keeper:swing on", "X-Second: 1\r\n")));
  const THttpReply First = C.Read();
  EXPECT_EQ(First.Status, 200);
  EXPECT_THAT(First.Body, HasSubstr("\nprecessa_talking 1\n"));
  const THttpReply Second = C.Read();
  EXPECT_EQ(Second.Status, 200);
  EXPECT_FALSE(Second.Closed);
}

// A flood of guesses keeps the worker busy with bcrypt at cost 12; the keeper, remembered, is
// answered all along, each time far sooner than one check takes. With the checks on the serving
// thread, the keeper would wait behind at least one of them.
TEST_F(PasswordWorker, RememberedCredentialsAreServedWhileGuessesAreChecked) {
  ServeAtCost(12);
  const auto Timed = [&](THttpConnection& C, const std::string& Bytes) {
    const auto Start = Clock::now();
    EXPECT_TRUE(C.Send(Bytes));
    const THttpReply R = C.Read(false, 20000);
    return std::make_pair(R, std::chrono::duration<double, std::milli>(Clock::now() - Start).count());
  };
  THttpConnection Keeper(Port);
  const auto [Found, CheckMs] = Timed(Keeper, Request("keeper:swing on"));  // one check, then remembered
  ASSERT_EQ(Found.Status, 200);

  std::atomic<bool> Flooding{true};
  std::atomic<int> Refused{0};
  std::vector<std::thread> Guessers;
  for (int G = 0; G < 3; ++G) {
    Guessers.emplace_back([&, G] {
      for (int K = 0; Flooding; ++K) {
        THttpConnection C(Port);
        C.Send(Request("keeper:guess " + std::to_string(G) + "-" + std::to_string(K)));
        const int Status = C.Read(false, 20000).Status;
        if (Status == 401) ++Refused;
      }
    });
  }
  std::vector<double> KeeperMs;
  const auto GiveUp = Clock::now() + std::chrono::seconds(60);
  while (Refused < 4 && Clock::now() < GiveUp) {
    const auto [R, Ms] = Timed(Keeper, Request("keeper:swing on"));
    ASSERT_EQ(R.Status, 200);
    KeeperMs.push_back(Ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Flooding = false;
  for (std::thread& T : Guessers) T.join();
  ASSERT_GE(KeeperMs.size(), 5u);
  const double Slowest = *std::max_element(KeeperMs.begin(), KeeperMs.end());
  EXPECT_LT(Slowest, CheckMs / 2) << KeeperMs.size() << " requests while " << Refused << " guesses were checked";
}

}  // namespace
