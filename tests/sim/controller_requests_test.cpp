// The controller's side of the exchange: one numbered report per command, other datagrams
// ignored, every setting taken, every one-shot request acted on once.

#include <gtest/gtest.h>

#include <string>

#include "sim/bob_controller.h"
#include "sim/eeprom_file.h"
#include "sim_test_support.h"
#include "support/temp_dir.h"

namespace {

namespace CB = BobWire::CommandBit;
namespace SB = BobWire::StatusBit;

// Each test gets a fresh temporary directory and a controller whose EEPROM file lives in it, so
// settings stored by one test never reach another. Dir is declared before Controller and so is
// built first, which Controller's initialiser needs because Options() reads Dir's path.
class ControllerRequestsTest : public ::testing::Test {
 protected:
  // Quiet options with the state file in this test's directory. It is called again later to build
  // a second controller, or to reload the file from the same path.
  TBobControllerOptions Options() const {
    TBobControllerOptions O = QuietOptions();
    O.StateFilePath = Dir.Str() + "eeprom.txt";
    return O;
  }
  // Exchanges with the usual command until shortly after a centre pass.
  TReportBytes RunPastCenterPass(TBobController& C) {
    // Gives up after 100 exchanges and returns the first report carrying the capacitive
    // centre-pass bit, so the caller continues just after a pass.
    for (int K = 0; K < 100; ++K) {
      const TReportBytes R = Exchange(C, Command);
      if (HasBit(R, SB::SeenCenter_Cap)) return R;
    }
    // The test is marked failed but goes on; the caller then works with an all-zero report.
    ADD_FAILURE() << "no centre pass";
    return {};
  }
  // Sends the usual command with extra request bits for one exchange only. Command itself is
  // copied, not changed, so the next plain exchange no longer carries the requests; this is how
  // the tests check that a one-shot request acts once.
  TReportBytes Once(uint32_t Bits) { return Exchange(Controller, TCommandBuilder(Command).Set(Bits)); }

  TTempDir Dir;
  TBobController Controller{Options()};
  // The command most tests send; later assertions rely on its values, for example currents 200 and
  // 800 and a capacitive window start of 14200.
  TCommandBuilder Command = UsualCommand();
};

// 600 exchanges take the number in byte 70 through two wraps: K = 256 must read 0 again. Each
// exchange also advances the controller's clock by exactly LockstepTicks.
TEST_F(ControllerRequestsTest, EachCommandGetsOneReportNumberedOnFromZeroWrapping) {
  for (int K = 0; K < 600; ++K) {
    const TReportBytes R = Exchange(Controller, Command);
    ASSERT_EQ(R[0], 75);
    ASSERT_EQ(ReportWord(R, 1), 1102);
    ASSERT_EQ(R[70], K % 256) << K;
  }
  EXPECT_EQ(Controller.Now(), 600 * LockstepTicks);
}

TEST_F(ControllerRequestsTest, DatagramsOfOtherLengthsAreIgnoredAndCounted) {
  Exchange(Controller, Command);
  const int64_t Before = Controller.Now();
  std::string Junk(200, '\x01');
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Junk.data());
  // None of these sizes is a command, including 76, the report's own length. Each call returns no
  // report.
  for (size_t Size : {0, 1, 39, 41, 76, 200}) EXPECT_FALSE(Controller.Exchange(Bytes, Size, LockstepTicks)) << Size;
  // All six rejected datagrams are counted, the empty one included.
  EXPECT_EQ(Controller.IgnoredDatagrams(), 6u);
  EXPECT_EQ(Controller.Now(), Before) << "no time passes for a datagram that is no command";
  // The first exchange used number 0, so 1 here shows the six rejected datagrams took no numbers.
  EXPECT_EQ(Exchange(Controller, Command)[70], 1) << "no number used up";
}

TEST_F(ControllerRequestsTest, EveryCommandReplacesAllSettings) {
  // Both flags and both currents are changed so that the next plain command can show that every
  // one of them goes back to the usual value, none kept from before.
  Exchange(Controller, TCommandBuilder(Command).Set(CB::EnableDrive | CB::ForceMinimalDriveCurrent).Currents(111, 999));
  EXPECT_TRUE(Controller.Settings().EnableDrive);
  EXPECT_EQ(Controller.Settings().Drive_MaximalCurrent, 999);
  Exchange(Controller, Command);
  EXPECT_FALSE(Controller.Settings().EnableDrive);
  EXPECT_FALSE(Controller.Settings().ForceMinimalDriveCurrent);
  EXPECT_EQ(Controller.Settings().Drive_MinimalCurrent, 200);
  EXPECT_EQ(Controller.Settings().Drive_MaximalCurrent, 800);
}

TEST_F(ControllerRequestsTest, ResetRestartsNumbersAndStateOnce) {
  RunPastCenterPass(Controller);
  const TReportBytes Before = Exchange(Controller, Command);
  // The number must be well past 0 before the reset, so that a 0 afterwards can only come from the
  // restart.
  ASSERT_GT(Before[70], 5);
  ASSERT_NE(ReportWord(Before, 13), 0) << "a pass time before the reset";

  // The report answering the reset command is already numbered 0 and built from the restarted
  // state.
  const TReportBytes R = Once(CB::ResetArduino);
  EXPECT_EQ(R[70], 0);
  EXPECT_EQ(ReportWord(R, 13), 0) << "pass times from scratch";
  EXPECT_EQ(ReportWord(R, 51), 0) << "no centre values yet";
  EXPECT_FALSE(HasBit(R, SB::HaveSync));
  EXPECT_EQ(Controller.Restarts(), 1u);
  EXPECT_EQ(Exchange(Controller, Command)[70], 1);
  EXPECT_EQ(Exchange(Controller, Command)[70], 2);
  // Still one restart after two more plain commands: the reset request acted only once.
  EXPECT_EQ(Controller.Restarts(), 1u);
}

TEST_F(ControllerRequestsTest, ResetTakesTheSettingsFromTheEeprom) {
  // The stored window differs from the usual one, so the value read after the reset shows where it
  // came from.
  Exchange(Controller, TCommandBuilder(Command).CapWindow(15000, 21000).Set(CB::StoreInEEPROM));
  EXPECT_EQ(Controller.EepromWrites(), 1u);
  Exchange(Controller, Command);
  Exchange(Controller, Command);
  EXPECT_EQ(Controller.EepromWrites(), 1u) << "stored once";

  // The restarted controller has only its EEPROM; the next command brings the settings again.
  Once(CB::ResetArduino);
  // Directly after the restart the settings come from the EEPROM, not from the command that held
  // the reset request.
  EXPECT_EQ(Controller.Settings().TStartLookForCenter_Cap, 15000);
  EXPECT_EQ(Controller.Settings().TMissedCenter_Cap, 21000);
  Exchange(Controller, Command);
  // The next plain command replaces the EEPROM values with its own, 14200 again.
  EXPECT_EQ(Controller.Settings().TStartLookForCenter_Cap, 14200);

  // Store and reset in one command: stored first, so the restart keeps the command's settings.
  Exchange(Controller, TCommandBuilder(Command).CapWindow(16000, 23000).Set(CB::StoreInEEPROM | CB::ResetArduino));
  // The store runs before the restart, so the restarted controller reads back the window of the
  // same command.
  EXPECT_EQ(Controller.Settings().TStartLookForCenter_Cap, 16000);
  // The file on disk now holds exactly the settings in memory.
  EXPECT_EQ(LoadEepromImage(Options().StateFilePath).Settings, Controller.Settings());

  // A controller started later boots from the same EEPROM.
  TBobController Later(Options());
  // A new controller on the same path reads the stored window at construction, before any command.
  EXPECT_EQ(Later.Settings().TMissedCenter_Cap, 23000);
}

TEST_F(ControllerRequestsTest, NewFrequencyWordTakenOnlyOnRequestAndAnnouncedOnce) {
  const TReportBytes First = Exchange(Controller, TCommandBuilder(Command).FrequencyWord(5000000));
  // A different word without the request bit leaves the word in use, reported at offset 59,
  // unchanged.
  EXPECT_EQ(BobWire::GetLongWord(First.data(), 59), 4992905u) << "the word in use stays without the request";

  const TReportBytes Same = Once(CB::TakeFrequencyWord);
  // Taking a word that is already in use does not raise the changed flag.
  EXPECT_FALSE(HasBit(Same, SB::DDS_FrequencyChanged)) << "the usual word is already in use";

  const TReportBytes New =
      Exchange(Controller, TCommandBuilder(Command).FrequencyWord(5000070).Set(CB::TakeFrequencyWord));
  // The flag appears on the report of the request itself.
  EXPECT_TRUE(HasBit(New, SB::DDS_FrequencyChanged));
  EXPECT_EQ(BobWire::GetLongWord(New.data(), 59), 5000070u);
  EXPECT_EQ(Controller.FrequencyWordInUse(), 5000070u);

  // Later commands carry another word but no request, so the word stays and the flag is not
  // repeated.
  for (int K = 0; K < 5; ++K) {
    const TReportBytes R = Exchange(Controller, TCommandBuilder(Command).FrequencyWord(6000000));
    EXPECT_FALSE(HasBit(R, SB::DDS_FrequencyChanged));
    EXPECT_EQ(BobWire::GetLongWord(R.data(), 59), 5000070u);
  }
}

// Bit 11 with the word already in use asks for the other half swing; with a store in the same
// command it is the re-sent word of a parameter change and leaves the half swing alone.
struct THalfSwingCase {
  // Request bits sent once to one controller of a pair.
  uint32_t Bits;
  // Whether the asked controller's half-swing bit must differ from its twin's on every later
  // report.
  bool Inverted;
};

class HalfSwingRequestTest : public ::testing::TestWithParam<THalfSwingCase> {};

// Two controllers get identical commands and stay in lockstep; only Asked receives the request
// bits, once. Afterwards the half-swing bits must differ on every one of 150 reports, or on none
// of them.
TEST_P(HalfSwingRequestTest, InvertsTheCountOnceOrNotAtAll) {
  TBobController Asked(QuietOptions()), Twin(QuietOptions());
  const TCommandBuilder Command = UsualCommand();
  // The comma operator advances both controllers within one loop step.
  for (int K = 0; K < 30; ++K) Exchange(Asked, Command), Exchange(Twin, Command);
  Exchange(Asked, TCommandBuilder(Command).Set(GetParam().Bits));
  Exchange(Twin, Command);
  int Passes = 0;
  for (int K = 0; K < 150; ++K) {
    const TReportBytes A = Exchange(Asked, Command);
    const TReportBytes B = Exchange(Twin, Command);
    Passes += HasBit(B, SB::SeenCenter_Cap);
    ASSERT_EQ(HasBit(A, SB::HalfSwing) != HasBit(B, SB::HalfSwing), GetParam().Inverted) << K;
  }
  // At least six passes make sure the comparison crossed several turns of the half-swing bit.
  EXPECT_GE(Passes, 6) << "the count turned at the passes alike";
}

// Only the frequency-word request on its own, carrying the word already in use, inverts the half
// swing; adding a store, sending a store alone, or sending no bits leaves it as it is.
INSTANTIATE_TEST_SUITE_P(Bit11, HalfSwingRequestTest,
                         ::testing::Values(THalfSwingCase{CB::TakeFrequencyWord, true},
                                           THalfSwingCase{CB::TakeFrequencyWord | CB::StoreInEEPROM, false},
                                           THalfSwingCase{CB::StoreInEEPROM, false}, THalfSwingCase{0, false}));

TEST_F(ControllerRequestsTest, ResyncDropsTheLockUntilTheNextPass) {
  RunPastCenterPass(Controller);
  EXPECT_TRUE(HasBit(Exchange(Controller, Command), SB::HaveSync));
  // The lock is already dropped in the report answering the resync request.
  const TReportBytes R = Once(CB::ForceResync);
  EXPECT_FALSE(HasBit(R, SB::HaveSync));
  // Acted on once: the next plain command does not relock on its own.
  EXPECT_FALSE(HasBit(Exchange(Controller, Command), SB::HaveSync)) << "acted on once, lock still open";
  // The lock returns with the next centre pass, with no missed-pass bit.
  const TReportBytes Pass = RunPastCenterPass(Controller);
  EXPECT_TRUE(HasBit(Pass, SB::HaveSync));
  EXPECT_FALSE(HasBit(Pass, SB::MissedCenter_Cap));
  EXPECT_FALSE(HasBit(Pass, SB::DidResyncMyself)) << "a requested resync is not the controller's own";
}

TEST_F(ControllerRequestsTest, SelfResyncShownUntilCleared) {
  RunPastCenterPass(Controller);
  // A window that closes before the pass: the pass is missed and the controller resyncs.
  const TCommandBuilder Early = TCommandBuilder(Command).CapWindow(14200, 15000);
  bool Missed = false;
  // Waits at most 30 exchanges for the missed-pass bit.
  for (int K = 0; K < 30 && !Missed; ++K) Missed = HasBit(Exchange(Controller, Early), SB::MissedCenter_Cap);
  ASSERT_TRUE(Missed);
  for (int K = 0; K < 100; ++K) {
    const TReportBytes R = Exchange(Controller, Command);
    // The self-resync bit stays set for 100 reports after the usual window is back, until it is
    // cleared.
    ASSERT_TRUE(HasBit(R, SB::DidResyncMyself)) << K;
    ASSERT_FALSE(HasBit(R, SB::MissedCenter_Cap)) << "the usual window catches every pass again";
  }
  // The bit is already clear on the report that answers the clear request.
  EXPECT_FALSE(HasBit(Once(CB::ClearDidResyncMyself), SB::DidResyncMyself));
  for (int K = 0; K < 100; ++K) ASSERT_FALSE(HasBit(Exchange(Controller, Command), SB::DidResyncMyself)) << K;
}

TEST_F(ControllerRequestsTest, StoreThatCannotBeWrittenRaisesGeneralError) {
  TBobControllerOptions O = QuietOptions();
  // The directory does not exist, so storing the EEPROM cannot succeed.
  O.StateFilePath = Dir.Str() + "no-such-dir/eeprom.txt";
  TBobController Failing(O);
  // Nothing has been stored yet, so no error is shown.
  EXPECT_FALSE(HasBit(Exchange(Failing, Command), SB::GeneralError));
  EXPECT_TRUE(HasBit(Exchange(Failing, TCommandBuilder(Command).Set(CB::StoreInEEPROM)), SB::GeneralError));
  // The error stays set on the following reports although they carry no store request.
  EXPECT_TRUE(HasBit(Exchange(Failing, Command), SB::GeneralError)) << "a level until the restart";
  // The reset clears the error, already in the report that answers it.
  EXPECT_FALSE(HasBit(Exchange(Failing, TCommandBuilder(Command).Set(CB::ResetArduino)), SB::GeneralError));
}

}  // namespace
