#pragma once
// What keeps the web face to the people meant to see it: TLS with the console's certificate
// (and, if asked, the clients' certificates) and the users that may read it. Loaded from the
// exporter web configuration file (serve_config.h); empty, the face serves in clear and openly.

#include <QSslConfiguration>
#include <map>
#include <string>

struct TServeSecurity {
  bool Tls = false;
  // The certificate, key, client verification and protocol versions; used when Tls.
  QSslConfiguration TlsConfiguration;
  // Client certificates required but not verified against a CA ("RequireAnyClientCert").
  bool RequireClientCertificate = false;
  // User name to bcrypt hash; none: no user check.
  std::map<std::string, std::string> Users;
  // A hash of the highest cost among the users', checked for an unknown user so that a check
  // takes as long whether the user exists or not.
  std::string DummyHash;
};
