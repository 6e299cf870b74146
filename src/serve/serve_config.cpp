/*
 * Loads the YAML web configuration into a TServeSecurity: optional TLS settings become a
 * QSslConfiguration, and optional Basic-auth users are kept with their bcrypt hashes. Every check
 * throws TConfigError, which LoadServeConfig catches along with yaml-cpp's own exceptions. It then
 * prefixes the file's path, resets Security to its defaults and returns false, so a failed load
 * leaves nothing half set. Unknown keys are rejected rather than ignored, in the file and in
 * tls_server_config alike.
 */
#include "serve/serve_config.h"

#include <crypt.h>
#include <yaml-cpp/yaml.h>

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslKey>
#include <QSslSocket>
#include <fstream>
#include <set>

#include "serve/basic_auth.h"

namespace {

struct TConfigError {
  std::string Text;
};

// yaml-cpp counts lines from 0, hence the +1; a node without a mark adds nothing to the message.
std::string Where(const YAML::Node& Node) {
  const YAML::Mark M = Node.Mark();
  return M.is_null() ? std::string() : " (line " + std::to_string(M.line + 1) + ")";
}

// A key that does not convert to a string throws a YAML exception, which the caller catches too.
void OnlyKnownKeys(const YAML::Node& Map, const char* Section, const std::set<std::string>& Known) {
  if (!Map.IsMap()) throw TConfigError{std::string(Section) + " is not a map of settings" + Where(Map)};
  for (const auto& Entry : Map) {
    const std::string Key = Entry.first.as<std::string>();
    if (!Known.count(Key)) {
      throw TConfigError{std::string(Section) + ": \"" + Key + "\" is not a setting this console supports" +
                         Where(Entry.first)};
    }
  }
}

// An absent key gives an empty string, so callers treat a missing setting and an empty one alike;
// a list or map throws.
std::string Text(const YAML::Node& Map, const char* Key) {
  const YAML::Node Value = Map[Key];
  if (!Value) return {};
  if (!Value.IsScalar()) throw TConfigError{std::string(Key) + " is not a single value" + Where(Value)};
  return Value.as<std::string>();
}

QByteArray ReadFile(const QString& Path, const char* What) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) {
    throw TConfigError{std::string(What) + " \"" + Path.toStdString() +
                       "\" cannot be read: " + F.errorString().toStdString()};
  }
  return F.readAll();
}

// TLS 1.2 and 1.3 only, as the exporters; 12 or 13, 0 when not given.
int Version(const std::string& Name) {
  // 0 stands for no bound; for example, min_version TLS13 gives 13.
  if (Name.empty()) return 0;
  if (Name == "TLS12") return 12;
  if (Name == "TLS13") return 13;
  throw TConfigError{"\"" + Name + "\" is not a TLS version this console supports (TLS12, TLS13)"};
}

void LoadTls(const YAML::Node& Tls, const QString& Folder, TServeSecurity& S) {
  OnlyKnownKeys(Tls, "tls_server_config",
                {"cert_file", "key_file", "client_ca_file", "client_auth_type", "min_version", "max_version"});
  const auto Resolve = [&](const std::string& Name) {
    const QString P = QString::fromStdString(Name);
    // With the configuration at /etc/p/web.yml, "tls/cert.pem" resolves to /etc/p/tls/cert.pem;
    // absolute paths are kept.
    return QFileInfo(P).isAbsolute() ? P : Folder + "/" + P;
  };
  const std::string CertFile = Text(Tls, "cert_file"), KeyFile = Text(Tls, "key_file");
  if (CertFile.empty()) throw TConfigError{"tls_server_config: missing cert_file"};
  if (KeyFile.empty()) throw TConfigError{"tls_server_config: missing key_file"};
  // Checked after the required keys, so a missing cert_file or key_file is reported first.
  if (!QSslSocket::supportsSsl()) throw TConfigError{"TLS is not available: Qt found no OpenSSL backend"};

  const QList<QSslCertificate> Chain = QSslCertificate::fromData(ReadFile(Resolve(CertFile), "cert_file"), QSsl::Pem);
  // The file may hold a chain; its first certificate is the server's own.
  if (Chain.isEmpty() || Chain.first().isNull())
    throw TConfigError{"cert_file \"" + CertFile + "\" holds no PEM certificate"};
  const QByteArray KeyBytes = ReadFile(Resolve(KeyFile), "key_file");
  QSslKey Key;
  // QSslKey needs the algorithm up front, so each is tried in turn and the first that reads wins.
  // No passphrase is given, so an encrypted key reads as none.
  for (QSsl::KeyAlgorithm A : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
    Key = QSslKey(KeyBytes, A, QSsl::Pem, QSsl::PrivateKey);
    if (!Key.isNull()) break;
  }
  if (Key.isNull()) throw TConfigError{"key_file \"" + KeyFile + "\" holds no unencrypted PEM private key"};

  QSslConfiguration C = QSslConfiguration::defaultConfiguration();
  C.setLocalCertificateChain(Chain);
  C.setPrivateKey(Key);
  const int Min = Version(Text(Tls, "min_version")), Max = Version(Text(Tls, "max_version"));
  if (Max != 0 && Max < Min) throw TConfigError{"tls_server_config: max_version is below min_version"};
  // Min TLS13 gives 1.3 or later. Otherwise, max TLS12 gives 1.2 alone, and anything else,
  // including nothing given, gives 1.2 or later. Min 13 with max 12 was already rejected above.
  C.setProtocol(Min == 13 ? QSsl::TlsV1_3OrLater : Max == 12 ? QSsl::TlsV1_2 : QSsl::TlsV1_2OrLater);
  // TLS 1.2 with forward-secret AEAD suites only, as the exporters by default: ECDHE with AES-GCM
  // or ChaCha20-Poly1305; no static RSA key exchange, no DHE, no CBC. TLS 1.3's suites, all of
  // them AEAD and forward-secret, stay as they are: every one the backend offers.
  QList<QSslCipher> Suites;
  for (const QSslCipher& Suite : QSslConfiguration::supportedCiphers())
    if (Suite.protocol() == QSsl::TlsV1_3) Suites << Suite;
  bool Tls12 = false;
  for (const char* Name :
       {"ECDHE-ECDSA-AES128-GCM-SHA256", "ECDHE-RSA-AES128-GCM-SHA256", "ECDHE-ECDSA-AES256-GCM-SHA384",
        "ECDHE-RSA-AES256-GCM-SHA384", "ECDHE-ECDSA-CHACHA20-POLY1305", "ECDHE-RSA-CHACHA20-POLY1305"}) {
    // A name the backend lacks makes a null cipher and is skipped; Tls12 records whether at least
    // one was found.
    if (const QSslCipher Suite(QString::fromLatin1(Name)); !Suite.isNull()) {
      Suites << Suite;
      Tls12 = true;
    }
  }
  // OpenSSL takes no list without a suite below TLS 1.3, whatever the versions allowed.
  if (!Tls12)
    throw TConfigError{"TLS is not available: the TLS library offers no ECDHE suite with AES-GCM or ChaCha20"};
  C.setCiphers(Suites);

  const std::string CaFile = Text(Tls, "client_ca_file");
  const std::string AuthType = Text(Tls, "client_auth_type");
  // The CA list is read before client_auth_type is checked; NoClientCert then rejects having one.
  if (!CaFile.empty()) {
    const QList<QSslCertificate> Cas =
        QSslCertificate::fromData(ReadFile(Resolve(CaFile), "client_ca_file"), QSsl::Pem);
    if (Cas.isEmpty()) throw TConfigError{"client_ca_file \"" + CaFile + "\" holds no PEM certificate"};
    C.setCaCertificates(Cas);
  }
  if (AuthType.empty() || AuthType == "NoClientCert") {
    if (!CaFile.empty()) throw TConfigError{"client_ca_file is given without a client_auth_type"};
    C.setPeerVerifyMode(QSslSocket::VerifyNone);
  } else if (AuthType == "RequestClientCert") {
    C.setPeerVerifyMode(QSslSocket::QueryPeer);
  } else if (AuthType == "RequireAnyClientCert") {
    // QueryPeer asks for a certificate without requiring one, so the flag records that one must be
    // present.
    C.setPeerVerifyMode(QSslSocket::QueryPeer);
    S.RequireClientCertificate = true;
  } else if (AuthType == "RequireAndVerifyClientCert") {
    if (CaFile.empty()) throw TConfigError{"client_auth_type RequireAndVerifyClientCert needs a client_ca_file"};
    C.setPeerVerifyMode(QSslSocket::VerifyPeer);
  } else if (AuthType == "VerifyClientCertIfGiven") {
    throw TConfigError{
        "client_auth_type VerifyClientCertIfGiven is not supported here: use "
        "RequireAndVerifyClientCert"};
  } else {
    throw TConfigError{"\"" + AuthType + "\" is not a client_auth_type"};
  }
  // Set only after every check above has passed.
  S.Tls = true;
  S.TlsConfiguration = C;
}

// "$2y$10$" followed by 53 characters gives 10. A wrong length, an unknown prefix, no '$' at index
// 6, or non-digits give -1. The digit check means stoi never throws.
int BcryptCost(const std::string& Hash) {
  // $2y$10$ + 53 characters of salt and hash
  static const std::set<std::string> Prefixes = {"$2a$", "$2b$", "$2y$"};
  if (Hash.size() != 60 || !Prefixes.count(Hash.substr(0, 4)) || Hash[6] != '$') return -1;
  if (!isdigit(static_cast<unsigned char>(Hash[4])) || !isdigit(static_cast<unsigned char>(Hash[5]))) return -1;
  return std::stoi(Hash.substr(4, 2));
}

void LoadUsers(const YAML::Node& Users, TServeSecurity& S) {
  if (!Users.IsMap()) throw TConfigError{"basic_auth_users is not a map of user names to hashes" + Where(Users)};
  int HighestCost = 0;
  for (const auto& Entry : Users) {
    const std::string User = Entry.first.as<std::string>();
    // Basic credentials split user and password at the first colon, so a name with ':' could never
    // match.
    if (User.empty() || User.find(':') != std::string::npos)
      throw TConfigError{"basic_auth_users: \"" + User + "\" cannot be a user name" + Where(Entry.first)};
    if (!Entry.second.IsScalar())
      throw TConfigError{"basic_auth_users: " + User + " has no hash" + Where(Entry.second)};
    const std::string Hash = Entry.second.as<std::string>();
    const int Cost = BcryptCost(Hash);
    // -1 from BcryptCost falls outside 4 to 31 and is rejected here as well.
    if (Cost < 4 || Cost > 31)
      throw TConfigError{"basic_auth_users: the hash of " + User + " is not a bcrypt hash ($2y$…, htpasswd -B)"};
    // The highest cost sets the cost of the dummy hash below.
    HighestCost = std::max(HighestCost, Cost);
    S.Users[User] = Hash;
  }
  // No users means no dummy hash is needed.
  if (S.Users.empty()) return;
  // A dummy of the same cost, for the check of an unknown user.
  char Setting[CRYPT_GENSALT_OUTPUT_SIZE];
  // Uses the highest cost among the users, so checking against the dummy takes as long as checking
  // the costliest real hash.
  if (crypt_gensalt_rn("$2b$", static_cast<unsigned long>(HighestCost), nullptr, 0, Setting, sizeof Setting) ==
      nullptr) {
    throw TConfigError{"the system's crypt library makes no bcrypt salt"};
  }
  crypt_data Data{};
  const char* Dummy = crypt_r("no user has this password", Setting, &Data);
  // crypt_r signals failure with null or a string starting with '*'.
  if (Dummy == nullptr || Dummy[0] == '*') throw TConfigError{"the system's crypt library knows no bcrypt"};
  S.DummyHash = Dummy;
}

}  // namespace

bool LoadServeConfig(const std::string& Path, TServeSecurity& Security, std::string& Error) {
  // Reset first, so a successful load of an empty file leaves the defaults: no TLS and no users.
  Security = TServeSecurity{};
  const std::string Prefix = "web configuration " + Path + ": ";
  std::ifstream In(Path);
  if (!In) {
    Error = Prefix + "cannot be read";
    return false;
  }
  try {
    const YAML::Node Root = YAML::Load(In);
    if (Root.IsNull()) return true;  // an empty file: no TLS, no users, as for the exporters
    OnlyKnownKeys(Root, "the file", {"tls_server_config", "basic_auth_users"});
    const QString Folder = QFileInfo(QString::fromStdString(Path)).absolutePath();
    // A key given with no value, such as "tls_server_config:" alone, counts as absent.
    if (const YAML::Node Tls = Root["tls_server_config"]; Tls && !Tls.IsNull()) LoadTls(Tls, Folder, Security);
    if (const YAML::Node Users = Root["basic_auth_users"]; Users && !Users.IsNull()) LoadUsers(Users, Security);
  } catch (const TConfigError& E) {
    Error = Prefix + E.Text;
    Security = TServeSecurity{};
    return false;
  } catch (const YAML::Exception& E) {
    Error = Prefix + E.what();
    Security = TServeSecurity{};
    return false;
  }
  return true;
}
