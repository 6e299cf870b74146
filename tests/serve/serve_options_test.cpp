/*
 * Checks how ParseConsoleOptions reads the --serve value. It checks the host and port it keeps, or
 * that it returns a non-empty error, for each case in a table. It also checks the default, a
 * missing value and the usage line.
 */
#include <gtest/gtest.h>

#include "console/console_options.h"

namespace {

// --serve PORT listens on 127.0.0.1; any other address must be named, numerically.
TEST(ServeOption, PortOrNamedAddress) {
  const struct {
    const char* Value;
    const char* Host;  // nullptr: refused
    const char* Port;
  } Cases[] = {
      {"9477", "127.0.0.1", "9477"},
      {"0", "127.0.0.1", "0"},
      {"127.0.0.1:9477", "127.0.0.1", "9477"},
      {"0.0.0.0:9477", "0.0.0.0", "9477"},
      {"192.168.1.20:80", "192.168.1.20", "80"},
      {"[::1]:9477", "::1", "9477"},
      {"127.0.0.1:0", "127.0.0.1", "0"},
      {"[::1]:0", "::1", "0"},
      {"127.0.0.1:65536", nullptr, nullptr},
      {"127.0.0.1:x1", nullptr, nullptr},
      {"65536", nullptr, nullptr},
      {"-1", nullptr, nullptr},
      {"localhost:9477", nullptr, nullptr},
      {"127.0.0.1", nullptr, nullptr},
      {"127.0.0.1:", nullptr, nullptr},
      {":9477", nullptr, nullptr},
      {"[::1]", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    const TParsedOptions P = ParseConsoleOptions({"--serve", C.Value});
    // Refused cases only require some error text, not its wording, and skip the host and port
    // checks.
    if (C.Host == nullptr) {
      EXPECT_NE(P.Error, "");
      continue;
    }
    EXPECT_EQ(P.Error, "");
    // Brackets are stripped from IPv6 hosts, so "[::1]:0" gives host "::1" and port "0". The port
    // is compared as the string given.
    EXPECT_EQ(P.Options.ServeHost, C.Host);
    EXPECT_EQ(P.Options.ServePort, C.Port);
  }
  // Off unless asked for; a missing value is an error.
  EXPECT_EQ(ParseConsoleOptions({}).Options.ServePort, "");
  // A trailing --serve with no value after it must be refused.
  EXPECT_NE(ParseConsoleOptions({"--serve"}).Error, "");
  EXPECT_NE(ConsoleUsage("precessa").find("--serve [ADDRESS:]PORT"), std::string::npos);
}

}  // namespace
