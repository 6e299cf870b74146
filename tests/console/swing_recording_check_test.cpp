// A parameter set that can never record a swing says so while talking: once when "Talk" goes on,
// once after each change that leaves it so, never while nothing changes; and the reason names what
// is off and what to set, within one memo line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console_internals.h"
#include "console/swing_recording_check.h"
#include "console_rig.h"

namespace {

TEST(NoSwingReason, NamesTheDetectorAndTheSyncModeToSet) {
  const struct {
    TDrive_SyncMode Sync;
    bool Mag, Cap;
    std::vector<std::string> Says;  // empty: swings can be recorded
  } Cases[] = {
      {Drive_SyncByCenter_Mag, true, false, {}},
      {Drive_SyncByCenter_Cap, false, true, {}},
      {Drive_SyncByCenter_Mag, true, true, {}},
      {Drive_SyncByCenter_Mag, false, false, {"magnetic centre pass", "EnableDetectorCenterPass_Mag"}},
      {Drive_SyncByCenter_Mag, false, true, {"EnableDetectorCenterPass_Mag", "\"Center Cap\" (Drive_SyncMode 2)"}},
      {Drive_SyncByCenter_Cap, false, false, {"capacitive centre pass", "EnableDetectorCenterPass_Cap"}},
      {Drive_SyncByCenter_Cap, true, false, {"EnableDetectorCenterPass_Cap", "\"Center Mag\" (Drive_SyncMode 1)"}},
      {Drive_SyncByCharronRing,
       false,
       false,
       {"\"Charron\"", "both centre-pass detectors are off", "EnableDetectorCenterPass_Mag", "Drive_SyncMode 1"}},
      {Drive_SyncByResonance,
       false,
       true,
       {"\"Resonance\"", "\"Center Cap\" (Drive_SyncMode 2), whose detector is on"}},
      {Drive_SyncByCharronRing, true, true, {"\"Charron\"", "\"Center Mag\" (Drive_SyncMode 1)"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "sync " << C.Sync << " mag " << C.Mag << " cap " << C.Cap);
    TParameterSet P;
    P.Drive_SyncMode = C.Sync;
    P.EnableDetectorCenterPass_Mag = C.Mag;
    P.EnableDetectorCenterPass_Cap = C.Cap;
    const std::string Reason = NoSwingReason(P);
    EXPECT_EQ(Reason.empty(), C.Says.empty()) << Reason;
    for (const std::string& Part : C.Says) EXPECT_NE(Reason.find(Part), std::string::npos) << Reason;
    // The whole line fits the memo's 255 characters, so the advice is never cut off.
    EXPECT_LE(std::string(NoSwingLinePrefix + Reason).size(), 255u) << Reason;
  }
}

TEST(NoSwingReason, PositionOnlyIsSaidAloneWhateverElseIsSet) {
  for (const bool Recordable : {true, false}) {
    TParameterSet P;
    P.Drive_SyncMode = Recordable ? Drive_SyncByCenter_Mag : Drive_SyncByCharronRing;
    P.EnableDetectorCenterPass_Mag = Recordable;
    P.PositionOnly = true;
    const std::string Reason = NoSwingReason(P);
    EXPECT_NE(Reason.find("untick \"Position Only\""), std::string::npos) << Reason;
    EXPECT_EQ(Reason.find("Sync Mode"), std::string::npos) << Reason;
    EXPECT_LE(std::string(NoSwingLinePrefix + Reason).size(), 255u) << Reason;
  }
}

class SwingRecordingCheckTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override { Start(); }  // the defaults: Charron, both detectors off
  size_t Told() const {
    const auto Count = [](const std::vector<std::string>& Lines) {
      return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(),
                                               [](const std::string& L) { return L.starts_with(NoSwingLinePrefix); }));
    };
    const size_t InMemo = Count(Console.Form().Memo.Lines());
    EXPECT_EQ(Count(Events()), InMemo);  // the event log and the memo say the same
    return InMemo;
  }
  void Ticks(int N) {
    for (int K = 0; K < N; ++K) Tick();
  }
  void Click(TRadioButton TFormMain::*Button) {
    Console.Dispatch([&] { (Console.Form().*Button).SetChecked(true); });
  }
  void Tickbox(TCheckBox TFormMain::*Box, bool On) {
    Console.Dispatch([&] { (Console.Form().*Box).SetChecked(On); });
  }
};

TEST_F(SwingRecordingCheckTest, ToldAtTalkAndAfterEachChangeThatLeavesItSo) {
  Ticks(3);
  EXPECT_EQ(Told(), 0u);  // not while the console is not talking
  TalkOn();
  EXPECT_EQ(Told(), 1u);
  EXPECT_NE(Events().back().find("both centre-pass detectors are off"), std::string::npos) << Events().back();
  Ticks(20);
  EXPECT_EQ(Told(), 1u);  // nothing changes, nothing more is said

  // The magnetic detector on, the drive still timed by the Charron ring: still none, said again
  // with the new advice.
  Tickbox(&TFormMain::CbxEnableDetectorCenterPass_Mag, true);
  Ticks(5);
  EXPECT_EQ(Told(), 2u);
  EXPECT_NE(Events().back().find("\"Center Mag\" (Drive_SyncMode 1), whose detector is on"), std::string::npos)
      << Events().back();

  // Timed from that centre pass: swings can be recorded, nothing is said.
  Click(&TFormMain::RBSyncCenter_Mag);
  Ticks(5);
  EXPECT_EQ(Told(), 2u);
  // "Change Parms" with another drive width keeps it so: still nothing.
  Console.Form().TbxDrive_Width.Text = "45";
  Console.Dispatch([&] { Console.Form().ButtChangeParameters.Click(); });
  Ticks(5);
  EXPECT_EQ(Told(), 2u);

  // The detector off again: said at the next exchange, once.
  Tickbox(&TFormMain::CbxEnableDetectorCenterPass_Mag, false);
  Ticks(5);
  EXPECT_EQ(Told(), 3u);
  // Another change that leaves it so is said again; the same values again are no change.
  Console.Form().TbxDrive_Width.Text = "50";
  Console.Dispatch([&] { Console.Form().ButtChangeParameters.Click(); });
  Ticks(5);
  EXPECT_EQ(Told(), 4u);
  Console.Dispatch([&] { Console.Form().ButtChangeParameters.Click(); });
  Ticks(5);
  EXPECT_EQ(Told(), 4u);

  // "Position Only" ticked stops the swings whatever the detectors: said; unticked, the check
  // looks again and names the detector still off.
  Tickbox(&TFormMain::CbxPositionOnly, true);
  Ticks(5);
  EXPECT_EQ(Told(), 5u);
  EXPECT_NE(Events().back().find("untick \"Position Only\""), std::string::npos) << Events().back();
  Tickbox(&TFormMain::CbxPositionOnly, false);
  Ticks(5);
  EXPECT_EQ(Told(), 6u);
  EXPECT_NE(Events().back().find("EnableDetectorCenterPass_Mag"), std::string::npos) << Events().back();

  // Talking again says it again.
  TalkOff();
  TalkOn();
  Ticks(3);
  EXPECT_EQ(Told(), 7u);
}

}  // namespace
