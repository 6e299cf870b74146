#include "serve/basic_auth.h"

#include <crypt.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr size_t RememberedCredentials = 16;

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray& A, const QByteArray& B) {
  if (A.size() != B.size()) return false;
  unsigned char Difference = 0;
  for (qsizetype K = 0; K < A.size(); ++K) Difference |= static_cast<unsigned char>(A[K] ^ B[K]);
  return Difference == 0;
}

}  // namespace

bool PasswordMatchesHash(const std::string& Password, const std::string& Hash) {
  auto Data = std::make_unique<crypt_data>();
  std::memset(Data.get(), 0, sizeof(crypt_data));
  const char* Result = crypt_r(Password.c_str(), Hash.c_str(), Data.get());
  // A failure is a string starting with '*' (or null): never equal to a valid hash.
  if (Result == nullptr || Result[0] == '*') return false;
  return SameBytes(QByteArray(Result), QByteArray::fromStdString(Hash));
}

bool TBasicAuth::Allows(const QByteArray& AuthorizationField) {
  if (!Required()) return true;
  const QByteArray Field = AuthorizationField.trimmed();
  const QByteArray Digest = QCryptographicHash::hash(Field, QCryptographicHash::Sha256);
  for (const QByteArray& Known : FRecentlyRight)
    if (SameBytes(Known, Digest)) return true;

  std::string User, Password;
  const int Space = Field.indexOf(' ');
  bool Readable = false;
  if (Space > 0 && Field.left(Space).toLower() == "basic") {
    const auto Decoded =
        QByteArray::fromBase64Encoding(Field.mid(Space + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    const int Colon = Decoded ? Decoded.decoded.indexOf(':') : -1;
    if (Colon >= 0) {
      User = Decoded.decoded.left(Colon).toStdString();
      Password = Decoded.decoded.mid(Colon + 1).toStdString();
      Readable = true;
    }
  }
  const auto Found = FSecurity.Users.find(User);
  const bool Known = Readable && Found != FSecurity.Users.end();
  // The same work for an unknown user, an unreadable field and a wrong password.
  const bool Right = PasswordMatchesHash(Password, Known ? Found->second : FSecurity.DummyHash) && Known;
  if (Right) {
    FRecentlyRight.push_back(Digest);
    if (FRecentlyRight.size() > RememberedCredentials) FRecentlyRight.pop_front();
  }
  return Right;
}
