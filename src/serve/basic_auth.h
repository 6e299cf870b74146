#pragma once
// The check of an "Authorization: Basic" field against the users' bcrypt hashes. A check costs
// one bcrypt whether the user exists or not (an unknown user is checked against a dummy hash), and
// says only yes or no. Credentials found right are remembered (as a SHA-256 of the field), so a
// scraper that sends them with every request costs one bcrypt, not one per request.

#include <QByteArray>
#include <deque>

#include "serve/serve_security.h"

class TBasicAuth {
 public:
  explicit TBasicAuth(const TServeSecurity& Security) : FSecurity(Security) {}
  // True when no users are configured, or the field names a user with the right password.
  bool Allows(const QByteArray& AuthorizationField);
  bool Required() const { return !FSecurity.Users.empty(); }

 private:
  const TServeSecurity& FSecurity;
  std::deque<QByteArray> FRecentlyRight;  // SHA-256 of fields found right, newest last
};

// True when Password matches the crypt(3) Hash ("$2y$…", "$2b$…"); false for any error.
bool PasswordMatchesHash(const std::string& Password, const std::string& Hash);
