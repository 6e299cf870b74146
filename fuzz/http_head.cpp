// ParseRequestHead on any bytes, as the web face hands it a head: it answers 0, 400, 413 or 505;
// a head it takes has a method that is a token, HTTP/1.0 or 1.1, exactly one Host on HTTP/1.1,
// field names in lower case, at most one Authorization and a body length of at least 0; and the
// same bytes read again, into the head already filled, give the same head.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "serve/http_request_head.h"

namespace {

bool IsToken(const QByteArray& T, bool UpperCase) {
  return !T.isEmpty() && std::all_of(T.begin(), T.end(), [UpperCase](char C) {
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (UpperCase && C >= 'A' && C <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(C) != std::string_view::npos;
  });
}

bool Same(const THttpRequestHead& A, const THttpRequestHead& B) {
  return A.Method == B.Method && A.Target == B.Target && A.Path == B.Path && A.Minor == B.Minor &&
         A.Fields == B.Fields && A.BodyLength == B.BodyLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const QByteArray Head(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  THttpRequestHead First;
  const int Status = ParseRequestHead(Head, First);
  if (Status != 0 && Status != 400 && Status != 413 && Status != 505) __builtin_trap();

  THttpRequestHead Again = First;
  if (ParseRequestHead(Head, Again) != Status || !Same(First, Again)) __builtin_trap();
  if (Status != 0) return 0;

  if (!IsToken(First.Method, true)) __builtin_trap();
  if (First.Minor != 0 && First.Minor != 1) __builtin_trap();
  if (First.BodyLength < 0) __builtin_trap();
  int Hosts = 0, Authorizations = 0;
  for (const auto& [Name, Value] : First.Fields) {
    if (!IsToken(Name, false)) __builtin_trap();
    if (Value.contains('\r') || Value.contains('\n') || Value.contains('\0')) __builtin_trap();
    Hosts += Name == "host";
    Authorizations += Name == "authorization";
  }
  if (Hosts > 1 || (First.Minor == 1 && Hosts != 1)) __builtin_trap();
  if (Authorizations > 1) __builtin_trap();
  return 0;
}
