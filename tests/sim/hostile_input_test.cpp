// Whatever arrives, the controller keeps answering: random commands (zero dividers, inverted or
// huge windows, every request at random) and datagrams of any length.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "sim/bob_controller.h"
#include "sim_test_support.h"

namespace {

TEST(HostileInputTest, RandomCommandsAndDatagramsNeverStopTheReports) {
  std::mt19937 Random(2025);
  TBobController Controller(QuietOptions(600));
  uint8_t Expected = 0;
  for (int K = 0; K < 3000; ++K) {
    std::vector<uint8_t> Bytes(std::uniform_int_distribution<size_t>(0, 3)(Random) == 0
                                   ? std::uniform_int_distribution<size_t>(0, 100)(Random)
                                   : 40);
    for (uint8_t& B : Bytes) B = static_cast<uint8_t>(Random());
    // Long drive windows at full current now and then, to push the swing hard.
    if (Bytes.size() == 40 && K % 7 == 0) BobWire::PutWord(Bytes.data(), 24, 65535);
    const std::optional<TReportBytes> R = Controller.Exchange(Bytes.data(), Bytes.size(), LockstepTicks);
    ASSERT_EQ(R.has_value(), Bytes.size() == 40) << K;
    if (!R) continue;
    ASSERT_EQ((*R)[0], 75);
    // A reset request starts the numbers again.
    if (BobWire::GetLongWord(Bytes.data(), 0) & BobWire::CommandBit::ResetArduino) Expected = 0;
    ASSERT_EQ((*R)[70], Expected++) << K;
  }
  const TVec3& P = Controller.Pendulum().Position();
  EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y) && std::isfinite(P.Z));
}

}  // namespace
