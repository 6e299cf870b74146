// Shared memory with the X server is off unless the keeper chose: Qt only asks whether
// QT_XCB_NO_MITSHM is set, so "0" must be taken away for shared memory to stay on.
#include "console/qt/x_shared_memory.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <optional>

namespace {

TEST(XSharedMemory, OffUnlessTheKeeperChose) {
  const char* Name = "QT_XCB_NO_MITSHM";
  const std::optional<QByteArray> Before =
      qEnvironmentVariableIsSet(Name) ? std::optional<QByteArray>(qgetenv(Name)) : std::nullopt;
  struct TCase {
    std::optional<QByteArray> Given;
    std::optional<QByteArray> Left;
  };
  const TCase Cases[] = {
      {std::nullopt, QByteArray("1")},
      {QByteArray("0"), std::nullopt},
      {QByteArray("1"), QByteArray("1")},
      {QByteArray("yes"), QByteArray("yes")},
  };
  for (const TCase& C : Cases) {
    if (C.Given)
      qputenv(Name, *C.Given);
    else
      qunsetenv(Name);
    ChooseXSharedMemory();
    const std::optional<QByteArray> Left =
        qEnvironmentVariableIsSet(Name) ? std::optional<QByteArray>(qgetenv(Name)) : std::nullopt;
    EXPECT_EQ(Left, C.Left) << (C.Given ? C.Given->constData() : "unset");
  }
  if (Before)
    qputenv(Name, *Before);
  else
    qunsetenv(Name);
}

}  // namespace
