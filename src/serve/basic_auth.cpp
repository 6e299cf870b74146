#include "serve/basic_auth.h"

#include <crypt.h>

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <cstring>
#include <memory>

#include "serve/serve_snapshot.h"
#include "serve/token_bucket.h"

namespace {

constexpr int CredentialKeyBytes = 32;

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray& A, const QByteArray& B) {
  if (A.size() != B.size()) return false;
  unsigned char Difference = 0;
  for (qsizetype K = 0; K < A.size(); ++K) Difference |= static_cast<unsigned char>(A[K] ^ B[K]);
  return Difference == 0;
}

QByteArray RandomCredentialKey() {
  QByteArray Key(CredentialKeyBytes, '\0');
  QRandomGenerator::system()->generate(Key.begin(), Key.end());
  return Key;
}

}  // namespace

bool PasswordMatchesHash(const std::string& Password, const std::string& Hash) {
  auto Data = std::make_unique<crypt_data>();
  std::memset(Data.get(), 0, sizeof(crypt_data));
  // crypt reads a C string: a password with a NUL byte would be checked only up to it. It costs
  // the same bcrypt all the same, and is wrong.
  const bool WholePassword = Password.find('\0') == std::string::npos;
  const char* Result = crypt_r(Password.c_str(), Hash.c_str(), Data.get());
  // A failure is a string starting with '*' (or null): never equal to a valid hash.
  if (Result == nullptr || Result[0] == '*' || !WholePassword) return false;
  return SameBytes(QByteArray(Result), QByteArray::fromStdString(Hash));
}

TBasicAuth::TBasicAuth(const TServeSecurity& Security) : FSecurity(Security), FKey(RandomCredentialKey()) {}

TBasicAuth::TVerdict TBasicAuth::Check(const QByteArray& AuthorizationField, TTokenBucket* Budget) {
  TPendingCheck Pending;
  const TVerdict Verdict = Screen(AuthorizationField, Budget, Pending);
  return Verdict == TVerdict::CheckNeeded ? Conclude(Pending, RunCheck(Pending)) : Verdict;
}

TBasicAuth::TVerdict TBasicAuth::Screen(const QByteArray& AuthorizationField, TTokenBucket* Budget,
                                        TPendingCheck& Pending) {
  if (!Required()) return TVerdict::Allowed;
  const QByteArray Field = AuthorizationField.trimmed();
  if (Field.isEmpty()) return TVerdict::Refused;

  QByteArray User, Password;
  const int Space = Field.indexOf(' ');
  bool Readable = false;
  if (Space > 0 && Field.left(Space).toLower() == "basic") {
    const auto Decoded =
        QByteArray::fromBase64Encoding(Field.mid(Space + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    const int Colon = Decoded ? Decoded.decoded.indexOf(':') : -1;
    if (Colon >= 0) {
      User = Decoded.decoded.left(Colon);
      Password = Decoded.decoded.mid(Colon + 1);
      Readable = true;
    }
  }
  const auto Found = FSecurity.Users.find(User.toStdString());
  const bool Known = Readable && Found != FSecurity.Users.end();
  const std::string& Hash = Known ? Found->second : FSecurity.DummyHash;

  // The hash has no line break and the user no colon: the message names one triple only.
  QMessageAuthenticationCode Mac(QCryptographicHash::Sha256, FKey);
  Mac.addData(QByteArray::fromStdString(Hash) + '\n' + User + ':' + Password);
  const QByteArray Digest = Mac.result();
  bool Remembered = false;
  for (const QByteArray& Right : FRecentlyRight) Remembered |= SameBytes(Right, Digest);
  if (Remembered && Known) return TVerdict::Allowed;

  if (Budget != nullptr && !Budget->Take(SteadyNowMs())) return TVerdict::NotChecked;
  Pending = {Password.toStdString(), Hash, Digest, Known};
  return TVerdict::CheckNeeded;
}

bool TBasicAuth::RunCheck(const TPendingCheck& Pending) {
  // The same work for an unknown user, an unreadable field and a wrong password.
  return PasswordMatchesHash(Pending.Password, Pending.Hash) && Pending.Known;
}

TBasicAuth::TVerdict TBasicAuth::Conclude(const TPendingCheck& Pending, bool Matched) {
  if (!Matched) return TVerdict::Refused;
  FRecentlyRight.push_back(Pending.Digest);
  if (FRecentlyRight.size() > RememberedCredentials) FRecentlyRight.pop_front();
  return TVerdict::Allowed;
}
