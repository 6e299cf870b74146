// The request head's fields that name whom a request is for and who sends it: Host must be a
// host and port a URL could hold, and a request carries at most one set of credentials.

#include <gtest/gtest.h>

#include <string>

#include "serve/http_request_head.h"

namespace {

int Parse(const std::string& Head) {
  THttpRequestHead Out;
  return ParseRequestHead(QByteArray::fromStdString(Head), Out);
}

TEST(RequestHead, HostIsAHostAndAPort) {
  const struct {
    const char* Value;
    int Status;
  } Cases[] = {
      // names, addresses and ports a client may send
      {"127.0.0.1", 0},
      {"127.0.0.1:9100", 0},
      {"127.0.0.1:65535", 0},
      {"127.0.0.1:009100", 0},  // leading zeros: the value counts
      {"localhost", 0},
      {"localhost:", 0},  // an empty port
      {"pendulum.example", 0},
      {"exa%41mple", 0},
      {"a,b", 0},        // sub-delims belong to a reg-name
      {"999.1.1.1", 0},  // no IPv4address, but a reg-name
      {"", 0},           // no authority in the target: Host is sent empty
      {"[::1]", 0},
      {"[::1]:8080", 0},
      {"[::]", 0},
      {"[2001:db8::7]:443", 0},
      {"[1:2:3:4:5:6:7:8]", 0},
      {"[1:2:3:4:5:6:7::]", 0},
      {"[::2:3:4:5:6:7:8]", 0},
      {"[::ffff:127.0.0.1]", 0},
      {"[1:2:3:4:5:6:1.2.3.4]", 0},
      {"[FE80::aBcD]", 0},
      {"[v1.fe:80]", 0},
      {"[V1F.x!]:1", 0},
      // anything else
      {"a b/c@d", 400},
      {"a, b", 400},
      {"pendulum.example/metrics", 400},
      {"keeper@pendulum.example", 400},
      {"exa%4", 400},
      {"exa%4g", 400},
      {"127.0.0.1:99999", 400},
      {"127.0.0.1:65536", 400},
      {"127.0.0.1:0000065536", 400},
      {"x:8o", 400},
      {"x:-1", 400},
      {"x:80:80", 400},
      {"::1", 400},
      {"[::1", 400},
      {"[::1]x", 400},
      {"[::1]:8o", 400},
      {"[::1]]", 400},
      {"[]", 400},
      {"[127.0.0.1]", 400},
      {"[localhost]", 400},
      {"[1:2:3:4:5:6:7:8:9]", 400},
      {"[1:2:3:4:5:6:7]", 400},
      {"[1:2:3:4:5:6:7::8]", 400},  // "::" stands for at least one group
      {"[1::2::3]", 400},
      {"[:::1]", 400},
      {"[:1::2]", 400},
      {"[1::2:]", 400},
      {"[12345::]", 400},
      {"[::g]", 400},
      {"[1.2.3.4::]", 400},  // an IPv4address only at the end
      {"[::1.2.3.256]", 400},
      {"[::01.2.3.4]", 400},
      {"[::1.2.3]", 400},
      {"[fe80::1%25eth0]", 400},  // zone identifiers are not for HTTP
      {"[v1.]", 400},
      {"[v.x]", 400},
      {"[vg.x]", 400},
      {"[v1.a/b]", 400},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(std::string("Host: ") + K.Value);
    EXPECT_EQ(Parse(std::string("GET /metrics HTTP/1.1\r\nHost: ") + K.Value + "\r\n\r\n"), K.Status);
    // HTTP/1.0 needs no Host, but one it sends is held to the same rules.
    EXPECT_EQ(Parse(std::string("GET /metrics HTTP/1.0\r\nHost: ") + K.Value + "\r\n\r\n"), K.Status);
  }
}

TEST(RequestHead, HostComesExactlyOnceOnHttp11) {
  const struct {
    const char* Name;
    const char* Head;
    int Status;
  } Cases[] = {
      {"one", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},
      {"empty", "GET / HTTP/1.1\r\nHost:\r\n\r\n", 0},
      {"none", "GET / HTTP/1.1\r\n\r\n", 400},
      {"none on HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", 0},
      {"two", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"the same twice", "GET / HTTP/1.1\r\nHost: a\r\nhost: a\r\n\r\n", 400},
      {"two on HTTP/1.0", "GET / HTTP/1.0\r\nHost: a\r\nHost: a\r\n\r\n", 400},
      {"a bad one among others", "GET / HTTP/1.1\r\nHost: a b\r\nX-A: b\r\n\r\n", 400},
  };
  for (const auto& K : Cases) EXPECT_EQ(Parse(K.Head), K.Status) << K.Name;
}

TEST(RequestHead, AtMostOneAuthorization) {
  const std::string Start = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string Keeper = "Authorization: Basic a2VlcGVyOnN3aW5nIG9u\r\n";
  const struct {
    const char* Name;
    std::string Fields;
    int Status;
  } Cases[] = {
      {"none", "", 0},
      {"one", Keeper, 0},
      {"two", Keeper + "Authorization: Basic dmlzaXRvcjp4\r\n", 400},
      {"the same twice", Keeper + Keeper, 400},
      {"the same twice, names in other cases", Keeper + "AUTHORIZATION: Basic a2VlcGVyOnN3aW5nIG9u\r\n", 400},
      {"an empty one first", "Authorization:\r\n" + Keeper, 400},
      {"apart", Keeper + "Accept: */*\r\n" + Keeper, 400},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    THttpRequestHead Out;
    EXPECT_EQ(ParseRequestHead(QByteArray::fromStdString(Start + K.Fields + "\r\n"), Out), K.Status);
  }
  // On HTTP/1.0 as well.
  EXPECT_EQ(Parse("GET /metrics HTTP/1.0\r\n" + Keeper + Keeper + "\r\n"), 400);
  // The one there is, is the one read.
  THttpRequestHead Out;
  ASSERT_EQ(ParseRequestHead(QByteArray::fromStdString(Start + Keeper + "\r\n"), Out), 0);
  EXPECT_EQ(Out.Field("authorization"), "Basic a2VlcGVyOnN3aW5nIG9u");
}

}  // namespace
