// What one check of a user and password costs the web face's thread: a known user with a wrong
// password, an unknown user and an unreadable field each cost one bcrypt of the users' cost, so
// the time does not tell whether a user exists; right credentials cost it once and are then
// remembered (an HMAC and a look among at most 64 remembered); credentials beyond the bcrypt
// checks' budget are turned away without one.

#include <benchmark/benchmark.h>
#include <crypt.h>

#include <string>
#include <vector>

#include "serve/basic_auth.h"
#include "serve/token_bucket.h"

namespace {

TServeSecurity Users(int Cost) {
  TServeSecurity S;
  char Setting[CRYPT_GENSALT_OUTPUT_SIZE];
  crypt_data Data{};
  crypt_gensalt_rn("$2y$", static_cast<unsigned long>(Cost), nullptr, 0, Setting, sizeof Setting);
  S.Users["keeper"] = crypt_r("swing on", Setting, &Data);
  crypt_gensalt_rn("$2b$", static_cast<unsigned long>(Cost), nullptr, 0, Setting, sizeof Setting);
  S.DummyHash = crypt_r("no user has this password", Setting, &Data);
  return S;
}

void BM_BasicAuthCheck(benchmark::State& State) {
  const TServeSecurity S = Users(10);
  TBasicAuth Auth(S);
  const char* Credentials[] = {"keeper:swing off", "visitor:swing on", "", "keeper:swing on"};
  const QByteArray Field =
      State.range(0) == 2 ? QByteArray("Basic !!!") : "Basic " + QByteArray(Credentials[State.range(0)]).toBase64();
  for (auto _ : State) benchmark::DoNotOptimize(Auth.Allows(Field));
  State.SetLabel(State.range(0) == 0   ? "known user, wrong password"
                 : State.range(0) == 1 ? "unknown user"
                 : State.range(0) == 2 ? "unreadable field"
                                       : "right, remembered");
}
BENCHMARK(BM_BasicAuthCheck)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Remembered credentials with as many others remembered as there may be: the cost of each
// request of a scraper, and of a wrong password when the bcrypt checks are spent.
void BM_BasicAuthWithoutBcrypt(benchmark::State& State) {
  TServeSecurity S = Users(4);  // the cost of filling the memory only; none is paid below
  std::vector<QByteArray> Fields;
  for (size_t K = 0; K < TBasicAuth::RememberedCredentials; ++K) {
    const std::string User = "keeper" + std::to_string(K);
    S.Users[User] = S.Users["keeper"];
    Fields.push_back("Basic " + QByteArray::fromStdString(User + ":swing on").toBase64());
  }
  TBasicAuth Auth(S);
  for (const QByteArray& F : Fields) Auth.Allows(F);
  TTokenBucket Spent(0, 1);
  Spent.Take(0);
  const QByteArray Field = State.range(0) == 0 ? Fields.back() : "Basic " + QByteArray("keeper0:swing off").toBase64();
  for (auto _ : State) benchmark::DoNotOptimize(Auth.Check(Field, &Spent));
  State.SetLabel(State.range(0) == 0 ? "right, remembered among 64" : "wrong, no bcrypt check left");
}
BENCHMARK(BM_BasicAuthWithoutBcrypt)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
