#pragma once
// The local time zone of the test process (TZ) set for the life of an object, and what it was
// put back after; for tests whose local times must not depend on the machine's zone.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TTimeZoneForTest {
 public:
  explicit TTimeZoneForTest(const char* Zone) {
    if (const char* Old = std::getenv("TZ")) FOld = Old;
    ::setenv("TZ", Zone, 1);
    ::tzset();
  }
  ~TTimeZoneForTest() {
    if (FOld)
      ::setenv("TZ", FOld->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TTimeZoneForTest(const TTimeZoneForTest&) = delete;
  TTimeZoneForTest& operator=(const TTimeZoneForTest&) = delete;

 private:
  std::optional<std::string> FOld;
};
