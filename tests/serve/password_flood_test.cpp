// Wrong passwords cannot keep the web face busy: credentials found right are remembered (and
// only those), bcrypt checks of the others are rationed, and a refusal ends its connection; a
// keeper whose credentials are remembered is served all along a flood of wrong guesses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/console_rig.h"
#include "http_client.h"
#include "promtool.h"
#include "serve/basic_auth.h"
#include "serve/serve.h"
#include "serve/serve_config.h"
#include "serve/token_bucket.h"
#include "served_face.h"

namespace {

using ::testing::HasSubstr;

std::string BasicField(const std::string& Credentials) {
  return "Basic " + QByteArray::fromStdString(Credentials).toBase64().toStdString();
}

// The users' file (no TLS, so the tests speak plain HTTP) with "keeper" and the password "swing on".
struct TKeeperUsers {
  TKeeperUsers() {
    const TToolResult Hash = RunTool("htpasswd", {"-nbB", "-C", "6", "keeper", "swing on"});
    EXPECT_EQ(Hash.ExitCode, 0) << Hash.Output;
    std::string KeeperHash = Hash.Output.substr(Hash.Output.find(':') + 1);
    KeeperHash = KeeperHash.substr(0, KeeperHash.find_first_of("\r\n"));
    const std::string Path = Dir.Str() + "web.yml";
    std::ofstream(Path) << "basic_auth_users:\n  keeper: '" << KeeperHash << "'\n";
    std::string Error;
    EXPECT_TRUE(LoadServeConfig(Path, *Security, Error)) << Error;
  }
  TTempDir Dir;
  std::shared_ptr<TServeSecurity> Security = std::make_shared<TServeSecurity>();
};

TEST(TokenBucket, GivesItsBurstThenItsRate) {
  TTokenBucket Bucket(2, 3);  // 2 a second after 3 at once
  for (int K = 0; K < 3; ++K) EXPECT_TRUE(Bucket.Take(1000)) << K;
  EXPECT_FALSE(Bucket.Take(1000));
  EXPECT_EQ(Bucket.SecondsUntilNext(1000), 1);
  EXPECT_FALSE(Bucket.Take(1499));
  EXPECT_TRUE(Bucket.Take(1500));
  EXPECT_FALSE(Bucket.Take(1500));
  // A long pause gives the burst back, never more.
  for (int K = 0; K < 3; ++K) EXPECT_TRUE(Bucket.Take(60'000)) << K;
  EXPECT_FALSE(Bucket.Take(60'000));
  // A clock that goes back gives nothing.
  EXPECT_FALSE(Bucket.Take(10'000));
  EXPECT_FALSE(Bucket.Take(10'400));
  EXPECT_TRUE(Bucket.Take(10'500));
  // A slow rate tells the whole wait.
  TTokenBucket Slow(0.25, 1);
  EXPECT_TRUE(Slow.Take(0));
  EXPECT_EQ(Slow.SecondsUntilNext(0), 4);
  EXPECT_EQ(Slow.SecondsUntilNext(1000), 3);
}

// With no bcrypt check left, only what was found right passes: what was checked is told by
// whether a check was needed, not by the time it took.
TEST(BasicAuthRemembers, OnlyCredentialsFoundRight) {
  TKeeperUsers Users;
  TBasicAuth Auth(*Users.Security);
  TTokenBucket OneCheck(0, 1);
  using V = TBasicAuth::TVerdict;
  const QByteArray Right = QByteArray::fromStdString(BasicField("keeper:swing on"));
  EXPECT_EQ(Auth.Check(Right, &OneCheck), V::Allowed);  // checked: the one token
  const struct {
    const char* Name;
    QByteArray Field;
    V Verdict;
  } Cases[] = {
      {"the same again", Right, V::Allowed},
      {"the scheme in lower case", "basic " + QByteArray("keeper:swing on").toBase64(), V::Allowed},
      {"spaces around", "  " + Right + " ", V::Allowed},
      {"wrong password after the right one", QByteArray::fromStdString(BasicField("keeper:swing off")), V::NotChecked},
      {"a prefix of the right one", QByteArray::fromStdString(BasicField("keeper:swing")), V::NotChecked},
      {"the right password, another user", QByteArray::fromStdString(BasicField("visitor:swing on")), V::NotChecked},
      {"unreadable", "Basic !!!", V::NotChecked},
      {"no field: refused without a check", "", V::Refused},
  };
  for (const auto& K : Cases) EXPECT_EQ(Auth.Check(K.Field, &OneCheck), K.Verdict) << K.Name;

  // Another check (a configuration read anew) remembers nothing of this one's.
  TBasicAuth Fresh(*Users.Security);
  EXPECT_EQ(Fresh.Check(Right, &OneCheck), V::NotChecked);
  // A changed hash no longer matches what was found right with the old one.
  const std::string KeeperHash = Users.Security->Users["keeper"];
  Users.Security->Users["keeper"] = Users.Security->DummyHash;
  EXPECT_EQ(Auth.Check(Right, &OneCheck), V::NotChecked);
  Users.Security->Users["keeper"] = KeeperHash;
  EXPECT_EQ(Auth.Check(Right, &OneCheck), V::Allowed);
  Auth.Forget();
  EXPECT_EQ(Auth.Check(Right, &OneCheck), V::NotChecked);
}

// Many credentials found right: the oldest are forgotten, the newest kept.
TEST(BasicAuthRemembers, ABoundedNumber) {
  TKeeperUsers Users;
  // Every user has the keeper's hash, hence the keeper's password.
  TServeSecurity S = *Users.Security;
  const size_t Count = TBasicAuth::RememberedCredentials + 1;
  std::vector<QByteArray> Fields;
  for (size_t K = 0; K < Count; ++K) {
    const std::string User = "u" + std::to_string(K);
    S.Users[User] = S.Users["keeper"];
    Fields.push_back(QByteArray::fromStdString(BasicField(User + ":swing on")));
  }
  TBasicAuth Auth(S);
  TTokenBucket Checks(0, static_cast<double>(Count));
  for (const QByteArray& F : Fields) ASSERT_EQ(Auth.Check(F, &Checks), TBasicAuth::TVerdict::Allowed);
  EXPECT_EQ(Auth.Check(Fields.front(), &Checks), TBasicAuth::TVerdict::NotChecked);
  for (size_t K = 1; K < Count; ++K) EXPECT_EQ(Auth.Check(Fields[K], &Checks), TBasicAuth::TVerdict::Allowed) << K;
}

struct PasswordFlood : ::testing::Test, TServedFace {
  // The face with the keeper as its user.
  void Serve(const TServeLimits& Base = {}) {
    TServeLimits Limits = Base;
    Limits.Security = Users.Security;
    TServedFace::Serve(Limits);
  }
  // One request with the field (none if empty) on a connection of its own.
  THttpReply Get(const std::string& Credentials, const std::string& Path = "/metrics") {
    THttpConnection C(Port);
    const std::string Field = Credentials.empty() ? "" : "Authorization: " + BasicField(Credentials) + "\r\n";
    C.Send("GET " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Field + "\r\n");
    THttpReply R = C.Read();
    R.Closed = C.ClosedWithin(1500);
    return R;
  }

  TKeeperUsers Users;
};

// A wrong password, an unknown user and an unreadable field get the same refusal, which ends the
// connection; one found right before does not let a wrong password in after it.
TEST_F(PasswordFlood, RefusalsAreAlikeAndEndTheConnection) {
  Serve();
  const THttpReply Right = Get("keeper:swing on");
  EXPECT_EQ(Right.Status, 200);
  EXPECT_FALSE(Right.Closed);
  EXPECT_THAT(Right.Body, HasSubstr("\nprecessa_talking 1\n"));
  std::map<std::string, std::string> FirstHeaders;
  std::string FirstBody;
  for (const char* Credentials : {"keeper:swing off", "visitor:swing on", "keeper:", "keeper:swing on "}) {
    SCOPED_TRACE(Credentials);
    THttpReply R = Get(Credentials);
    EXPECT_EQ(R.Status, 401);
    EXPECT_TRUE(R.Closed);
    EXPECT_THAT(R.Headers["www-authenticate"], HasSubstr("Basic"));
    EXPECT_EQ(R.Headers["connection"], "close");
    R.Headers.erase("date");
    if (FirstHeaders.empty()) {
      FirstHeaders = R.Headers;
      FirstBody = R.Body;
    }
    EXPECT_EQ(R.Headers, FirstHeaders);
    EXPECT_EQ(R.Body, FirstBody);
  }
  EXPECT_EQ(Get("keeper:swing on").Status, 200);
}

// Connections flooding wrong passwords get "401" or, once the checks are spent, "429" with a
// "Retry-After" and no check; the keeper, found right before, gets every answer meanwhile. New
// credentials wait for the checks to come back; they are not refused as wrong.
TEST_F(PasswordFlood, RememberedKeeperIsServedThroughAFlood) {
  TServeLimits Limits;
  Limits.PasswordChecksPerSecond = 1;
  Limits.PasswordCheckBurst = 3;
  Users.Security->Users["scraper"] = Users.Security->Users["keeper"];
  Serve(Limits);
  ASSERT_EQ(Get("keeper:swing on").Status, 200);

  constexpr int Flooders = 4, GuessesEach = 30, KeeperRequests = 40;
  std::atomic<int> Unauthorized{0}, TooMany{0}, Other{0}, StillOpen{0}, NoRetryAfter{0};
  std::vector<std::thread> Threads;
  for (int F = 0; F < Flooders; ++F) {
    Threads.emplace_back([&, F] {
      for (int G = 0; G < GuessesEach; ++G) {
        const THttpReply R = Get("keeper:guess " + std::to_string(F) + "-" + std::to_string(G));
        if (R.Status == 401) {
          ++Unauthorized;
        } else if (R.Status == 429) {
          ++TooMany;
          if (!R.Headers.count("retry-after") || std::stoi(R.Headers.at("retry-after")) < 1) ++NoRetryAfter;
        } else {
          ++Other;
        }
        if (!R.Closed) ++StillOpen;
      }
    });
  }
  // The keeper's scraper on one kept-alive connection, while the flood goes on.
  int KeeperServed = 0, KeeperDuringFlood = 0;
  {
    THttpConnection Keeper(Port);
    const std::string Request =
        "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + BasicField("keeper:swing on") + "\r\n\r\n";
    for (int K = 0; K < KeeperRequests; ++K) {
      ASSERT_TRUE(Keeper.Send(Request));
      const THttpReply R = Keeper.Read();
      ASSERT_EQ(R.Status, 200) << K;
      ASSERT_THAT(R.Body, HasSubstr("\nprecessa_talking 1\n"));
      ++KeeperServed;
      if (Unauthorized + TooMany < Flooders * GuessesEach) ++KeeperDuringFlood;
    }
  }
  for (std::thread& T : Threads) T.join();
  EXPECT_EQ(KeeperServed, KeeperRequests);
  EXPECT_GT(KeeperDuringFlood, 0);
  EXPECT_EQ(Other.load(), 0);
  EXPECT_EQ(Unauthorized + TooMany, Flooders * GuessesEach);
  EXPECT_GE(Unauthorized.load(), 1);
  // At most the burst and one a second were checked: the flood lasted far less than a minute.
  EXPECT_LT(Unauthorized.load(), 3 + 60);
  EXPECT_GT(TooMany.load(), 0);
  EXPECT_EQ(NoRetryAfter.load(), 0);
  EXPECT_EQ(StillOpen.load(), 0);

  // Right credentials not yet remembered wait for a check, told "429", not "401"; given one, they
  // pass. The keeper's, remembered, need none.
  THttpReply Spent;
  for (int K = 0; K < 10 && (Spent = Get("keeper:other " + std::to_string(K))).Status != 429; ++K) {
  }
  ASSERT_EQ(Spent.Status, 429);
  const THttpReply Waiting = Get("scraper:swing on");
  ASSERT_EQ(Waiting.Status, 429);
  ASSERT_TRUE(Waiting.Headers.count("retry-after"));
  EXPECT_EQ(Get("keeper:swing on").Status, 200);
  std::this_thread::sleep_for(std::chrono::seconds(std::stoi(Waiting.Headers.at("retry-after"))));
  EXPECT_EQ(Get("scraper:swing on").Status, 200);
}

}  // namespace
