// What one check of a user and password costs the web face's thread: a known user with a wrong
// password, an unknown user and an unreadable field each cost one bcrypt of the users' cost, so
// the time does not tell whether a user exists; right credentials cost it once and are then
// remembered.

#include <benchmark/benchmark.h>
#include <crypt.h>

#include "serve/basic_auth.h"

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

}  // namespace
