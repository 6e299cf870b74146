// precessa-report's --help, which its manual page is made from: it reads on a terminal 80
// columns wide.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/report_options.h"

namespace {

// Every line but the usage line, the synopsis on one line (help2man wraps it in the manual).
TEST(ReportHelp, EveryLineButTheUsageFitsEightyColumns) {
  std::istringstream Text(ReportUsage("precessa-report"));
  std::string Line;
  ASSERT_TRUE(std::getline(Text, Line));
  EXPECT_EQ(Line.rfind("Usage: precessa-report ", 0), 0u) << Line;
  int Number = 1;
  while (std::getline(Text, Line)) {
    ++Number;
    EXPECT_LE(Line.size(), 80u) << "line " << Number << ": " << Line;
    EXPECT_EQ(Line.find('\t'), std::string::npos) << "line " << Number;
  }
  EXPECT_GT(Number, 30);
}

}  // namespace
