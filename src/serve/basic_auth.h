#pragma once
// The check of an "Authorization: Basic" field against the users' bcrypt hashes. A check costs
// one bcrypt whether the user exists or not (an unknown user or an unreadable field is checked
// against a dummy hash), and says only yes or no. Credentials found right are remembered, so a
// scraper that sends them with every request costs one bcrypt, not one per request: as an
// HMAC-SHA-256, under a key drawn at random for this check, of the user's hash, the user and the
// password (never the password itself), at most RememberedCredentials of them, compared in
// constant time. A changed or removed hash no longer matches what was remembered with the old one.
// The bcrypt check itself may run on another thread: Screen says what is to be checked, RunCheck
// (thread-safe) checks it, Conclude takes the result back on the thread that owns the object.

#include <QByteArray>
#include <cstddef>
#include <deque>
#include <string>

#include "serve/serve_security.h"

class TTokenBucket;

class TBasicAuth {
 public:
  static constexpr size_t RememberedCredentials = 64;

  enum class TVerdict {
    Allowed,
    Refused,
    // Not remembered, and Budget had no bcrypt check left: nothing was checked.
    NotChecked,
    // From Screen only: a bcrypt check decides (RunCheck, then Conclude).
    CheckNeeded,
  };

  // One bcrypt check of a password against a user's hash (or the dummy hash).
  struct TPendingCheck {
    std::string Password;
    std::string Hash;
    QByteArray Digest;   // what is remembered when it is found right
    bool Known = false;  // the user exists
  };

  explicit TBasicAuth(const TServeSecurity& Security);
  // Allowed when no users are configured, or the field names a user with the right password.
  // A field not remembered as right takes a token of Budget (if given) before its bcrypt; a
  // request without the field is refused at once (its absence tells nothing).
  TVerdict Check(const QByteArray& AuthorizationField, TTokenBucket* Budget);
  // Check up to the bcrypt: CheckNeeded with the check in Pending (its Budget token taken), or the
  // verdict that needs none.
  TVerdict Screen(const QByteArray& AuthorizationField, TTokenBucket* Budget, TPendingCheck& Pending);
  // The bcrypt check: true when the password is the user's. Safe on any thread.
  static bool RunCheck(const TPendingCheck& Pending);
  // The verdict of a check RunCheck made; a right one is remembered.
  TVerdict Conclude(const TPendingCheck& Pending, bool Matched);
  // True when Check without a budget allows the field.
  bool Allows(const QByteArray& AuthorizationField) { return Check(AuthorizationField, nullptr) == TVerdict::Allowed; }
  bool Required() const { return !FSecurity.Users.empty(); }
  // Forgets every credential found right.
  void Forget() { FRecentlyRight.clear(); }

 private:
  const TServeSecurity& FSecurity;
  QByteArray FKey;                        // random, of this check only
  std::deque<QByteArray> FRecentlyRight;  // HMACs of credentials found right, newest last
};

// True when Password matches the crypt(3) Hash ("$2y$…", "$2b$…"); false for any error, and for
// a password with a NUL byte (crypt would read it only up to there).
bool PasswordMatchesHash(const std::string& Password, const std::string& Hash);
