/*
 * Exercises the main form's event handlers through Console.Dispatch. Each test checks what a
 * handler changes in the parameter set, the form's controls, the data and event logs, and the
 * command word. Dispatch runs one handler as an event. An exception thrown inside it is caught and
 * reported to the memo and OnError, and it ends only that handler. Several tests also run the
 * exchange with TalkOn, Tick and the peer, so a handler's effect on the next command or on the
 * windows fed by reports can be seen.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "console/console_internals.h"
#include "console_rig.h"
#include "model/console_error.h"

namespace {

class HandlersTest : public ::testing::Test, public TConsoleRig {
 protected:
  void SetUp() override { Start(); }
  // Every control change goes through Dispatch, so handlers run the way they would for a real
  // event, including the error handling.
  void Do(const std::function<void()>& Handler) { Console.Dispatch(Handler); }
  // These member initialisers run before SetUp, so F and P bind to Console's form and parameters
  // before Start. Being references, they show every later change.
  TFormMain& F = Console.Form();
  const TParameterSet& P = Console.Parameters();
};

TEST_F(HandlersTest, ForcingOneDriveCurrentReleasesTheOther) {
  Do([&] { F.CbxForceMaximumDriveCurrent.SetChecked(true); });
  EXPECT_TRUE(P.ForceMaximalDriveCurrent);
  // Ticking the minimum box unticks the maximum box and clears its flag, so at most one of the two
  // force flags is ever set.
  Do([&] { F.CbxForceMinimumDriveCurrent.SetChecked(true); });
  EXPECT_TRUE(F.CbxForceMinimumDriveCurrent.Checked());
  EXPECT_FALSE(F.CbxForceMaximumDriveCurrent.Checked());
  EXPECT_TRUE(P.ForceMinimalDriveCurrent);
  EXPECT_FALSE(P.ForceMaximalDriveCurrent);
  Do([&] { F.CbxForceMaximumDriveCurrent.SetChecked(true); });
  EXPECT_TRUE(P.ForceMaximalDriveCurrent);
  EXPECT_FALSE(P.ForceMinimalDriveCurrent);
  // Unticking the forced box clears its own flag without setting the other, leaving neither
  // forced.
  Do([&] { F.CbxForceMaximumDriveCurrent.SetChecked(false); });
  EXPECT_FALSE(P.ForceMaximalDriveCurrent || P.ForceMinimalDriveCurrent);
}

TEST_F(HandlersTest, ModeButtonsSetTheirModes) {
  // Member pointers to the form's radio buttons, each paired with the mode it must set; each
  // button is checked in turn and P must follow.
  const std::pair<TRadioButton TFormMain::*, TDrive_SyncMode> Drive[] = {
      {&TFormMain::RBSyncCenter_Mag, Drive_SyncByCenter_Mag},
      {&TFormMain::RBSyncCenter_Cap, Drive_SyncByCenter_Cap},
      {&TFormMain::RBSyncResonance, Drive_SyncByResonance},
      {&TFormMain::RBSyncCharron, Drive_SyncByCharronRing},
  };
  for (const auto& [Button, Mode] : Drive) {
    // The init-capture copies the member pointer, because structured bindings cannot be captured
    // by name before C++20.
    Do([&, B = Button] { (F.*B).SetChecked(true); });
    EXPECT_EQ(P.Drive_SyncMode, Mode);
  }
  const std::pair<TRadioButton TFormMain::*, TAmplitudeControlMode> Amplitude[] = {
      {&TFormMain::RBUseRimMagForAmplitudeControl, AmplitudeControlByRim_Mag},
      {&TFormMain::RBUseCenterCapForAmplitudeControl, AmplitudeControlByCenter_Cap},
      {&TFormMain::RBUseNoAmplitudeControl, AmplitudeControlByNone},
  };
  for (const auto& [Button, Mode] : Amplitude) {
    Do([&, B = Button] { (F.*B).SetChecked(true); });
    EXPECT_EQ(P.AmplitudeControlMode, Mode);
  }
}

TEST_F(HandlersTest, RimSyncSwitchesTheRimDetector) {
  // The cases revisit modes so the rim detector is switched both on and off. RimSyncByNone is the
  // only mode that turns EnableDetectorRimPass_Mag off.
  const struct {
    TRadioButton TFormMain::*Button;
    TRimSyncMode Mode;
    bool RimDetector;
  } Cases[] = {
      {&TFormMain::RBRimSyncByCenter_Mag, RimSyncByCenter_Mag, true},
      {&TFormMain::RBRimSyncByNone, RimSyncByNone, false},
      {&TFormMain::RBRimSyncByCenter_Cap, RimSyncByCenter_Cap, true},
      {&TFormMain::RBRimSyncByCenter_Mag, RimSyncByCenter_Mag, true},
      {&TFormMain::RBRimSyncByNone, RimSyncByNone, false},
  };
  for (const auto& C : Cases) {
    Do([&] { (F.*C.Button).SetChecked(true); });
    EXPECT_EQ(P.RimSyncMode, C.Mode);
    EXPECT_EQ(P.EnableDetectorRimPass_Mag, C.RimDetector);
  }
}

TEST_F(HandlersTest, MemoModesKeepAtMostOneFlag) {
  const struct {
    TRadioButton TFormMain::*Button;
    bool TParameterSet::*Flag;
  } Cases[] = {
      {&TFormMain::RBMemoShowTDiffCenter_Mag, &TParameterSet::MemoShowTDiffCenter_Mag},
      {&TFormMain::RBMemoShowTDiffCenter_Cap, &TParameterSet::MemoShowTDiffCenter_Cap},
      {&TFormMain::RBMemoShowTDiffRim1_Mag, &TParameterSet::MemoShowTDiffRim1_Mag},
      {&TFormMain::RBMemoShowADiffRim1_Mag, &TParameterSet::MemoShowADiffRim1_Mag},
      {&TFormMain::RBMemoShowNone, nullptr},
  };
  // After each click, exactly the matching flag is set and the other three are clear. For
  // RBMemoShowNone, whose Flag is null, all four are clear.
  for (const auto& C : Cases) {
    Do([&] { (F.*C.Button).SetChecked(true); });
    for (const auto& Other : Cases)
      if (Other.Flag) {
        EXPECT_EQ(P.*Other.Flag, Other.Flag == C.Flag);
      }
  }
}

TEST_F(HandlersTest, SwitchBoxesFollowTheirTicks) {
  const struct {
    TCheckBox TFormMain::*Box;
    bool TParameterSet::*Switch;
  } Cases[] = {
      {&TFormMain::CbxEnableDetectorCenterPass_Mag, &TParameterSet::EnableDetectorCenterPass_Mag},
      {&TFormMain::CbxEnableDetectorCenterPass_Cap, &TParameterSet::EnableDetectorCenterPass_Cap},
      {&TFormMain::CbxCalibratePMS, &TParameterSet::CalibratePMS},
      {&TFormMain::CbxAutoZeroPositionData, &TParameterSet::AutoZeroPositionData},
      {&TFormMain::CbxPositionOnly, &TParameterSet::PositionOnly},
      {&TFormMain::CbxLogPMS, &TParameterSet::LogPMS},
      {&TFormMain::CbxPersistence, &TParameterSet::Persistence},
      {&TFormMain::CbxEnlarge, &TParameterSet::Enlarge},
  };
  for (const auto& C : Cases) {
    // The sequence true, false, true moves each box in both directions, so a handler that only
    // ever sets its switch would fail.
    for (bool State : {true, false, true}) {
      Do([&] { (F.*C.Box).SetChecked(State); });
      EXPECT_EQ(P.*C.Switch, State);
    }
  }
}

TEST_F(HandlersTest, DriveCheckBoxLogsEachChange) {
  Do([&] { F.CbxEnableDrive.SetChecked(false); });
  Do([&] { F.CbxEnableDrive.SetChecked(false); });  // no change, nothing logged
  Do([&] { F.CbxEnableDrive.SetChecked(true); });
  // Only the last two lines are compared. Data lines carry the "** " prefix that event lines lack.
  const auto Data = DataLines();
  EXPECT_EQ(std::vector<std::string>(Data.end() - 2, Data.end()),
            (std::vector<std::string>{"** Drive Disabled", "** Drive Enabled"}));
  const auto Ev = Events();
  EXPECT_EQ(std::vector<std::string>(Ev.end() - 2, Ev.end()),
            (std::vector<std::string>{"Drive Disabled", "Drive Enabled"}));
}

TEST_F(HandlersTest, ResyncTwiceSendsOneRequestAndLogsTwice) {
  TalkOn();
  Tick();
  Peer.ReceiveCommand();
  Do([&] { F.ButtReSync4.Click(); });
  // The second click finds the request already pending, so one command carries the bit, but each
  // click is logged on its own.
  Do([&] { F.ButtReSync4.Click(); });
  Tick();
  EXPECT_TRUE(CommandWord(Peer.ReceiveCommand()) & ForceResyncBit);
  Tick();
  // The bit is cleared after the command that carried it, so it is not repeated.
  EXPECT_FALSE(CommandWord(Peer.ReceiveCommand()) & ForceResyncBit);
  const auto Data = DataLines();
  EXPECT_EQ(std::count(Data.begin(), Data.end(), "** ForceResync"), 2);
  const auto Ev = Events();
  EXPECT_EQ(std::count(Ev.begin(), Ev.end(), "ForceResync"), 2);
}

TEST_F(HandlersTest, OneShotButtons) {
  // These buttons only set one-shot flags in P, which the test reads straight after the clicks.
  Do([&] { F.ButtClearSelf.Click(); });
  Do([&] { F.ButtOtherHalf4.Click(); });
  Do([&] { F.ButtResetArduino.Click(); });
  EXPECT_TRUE(P.ClearDidResyncMyself);
  EXPECT_TRUE(P.InvertHalfSwing);
  EXPECT_TRUE(P.ResetArduino);
}

TEST_F(HandlersTest, Comments) {
  // An empty comment still writes a "** " data line and an empty event line. A 300-character
  // comment is cut to 255 characters in the event log, and its data line with the prefix is cut to
  // 255 − 21 = 234 characters.
  const struct {
    std::string Text;
    std::string DataLine;
    std::string EventLine;
  } Cases[] = {
      {"", "** ", ""},
      {"bob cleaned", "** bob cleaned", "bob cleaned"},
      {std::string(300, 'c'), ("** " + std::string(300, 'c')).substr(0, 255 - 21), std::string(255, 'c')},
  };
  for (const auto& C : Cases) {
    F.TbxComment.Text = C.Text;
    Do([&] { F.ButtEnterComment.Click(); });
    EXPECT_EQ(DataLines().back(), C.DataLine);
    EXPECT_EQ(Events().back(), C.EventLine);
    EXPECT_EQ(F.TbxComment.Text, C.Text);  // the field keeps its text
  }
}

TEST_F(HandlersTest, ClearMemoAndNewFileName) {
  // Clearing leaves no lines at all, not even an empty one, so the next MemoAdd becomes the first
  // line.
  Do([&] { F.ButtClearMemo.Click(); });
  EXPECT_TRUE(F.Memo.Lines().empty());
  F.MemoAdd("first");
  EXPECT_EQ(F.Memo.Lines(), std::vector<std::string>{"first"});

  // NewFileName names the data log from the clock's date and time, here 25-11-02_1500. The new
  // file starts with exactly two lines.
  Clock.Set(TLocalTime{2025, 11, 2, 15, 0, 0, 0});
  Do([&] { F.ButtNewFileName.Click(); });
  EXPECT_EQ(Console.Logging().LogFileName, LogDir() + "25-11-02_1500.log");
  EXPECT_EQ(DataLines().size(), 2u);
}

TEST_F(HandlersTest, DaysOfOperationCountOnTheDailyTick) {
  EXPECT_EQ(F.LblDaysOfOperation.Caption, "0");
  // Each tick of TimerDaysOfOperation adds one day and rewrites the caption.
  for (int Day = 1; Day <= 100; ++Day) Do([&] { F.TimerDaysOfOperation.Tick(); });
  EXPECT_EQ(F.LblDaysOfOperation.Caption, "100");
  EXPECT_EQ(Console.DaysOfOperation(), 100);
  // After the count is reset to 0, one tick shows the caption as " 1", padded to two characters,
  // unlike the start-up "0".
  TConsoleInternals::DaysOfOperation(Console) = 0;
  Do([&] { F.TimerDaysOfOperation.Tick(); });
  EXPECT_EQ(F.LblDaysOfOperation.Caption, " 1");
}

TEST_F(HandlersTest, AnErrorEndsOnlyItsHandler) {
  std::vector<std::string> Reported;
  Console.OnError = [&](const std::string& M) { Reported.push_back(M); };
  bool After = false;
  Do([&] {
    // The throw skips the rest of the lambda. The memo and OnError both get "Error: " followed by
    // the message.
    throw ERangeError("70000 does not fit");
    After = true;
  });
  EXPECT_FALSE(After);
  EXPECT_EQ(F.Memo.Lines().back(), "Error: 70000 does not fit");
  EXPECT_EQ(Reported, std::vector<std::string>{"Error: 70000 does not fit"});
  Do([&] { throw std::runtime_error(std::string(400, 'x')); });
  // For a 400-character message, the memo line is cut to 255 characters, while OnError gets the
  // whole text with its seven-character prefix: 407.
  EXPECT_EQ(F.Memo.Lines().back().size(), 255u);
  EXPECT_EQ(Reported.back().size(), 407u);
  Do([&] { F.ButtOtherHalf4.Click(); });  // the next event runs as usual
  EXPECT_TRUE(P.InvertHalfSwing);
}

TEST_F(HandlersTest, ParameterFieldThatDoesNotFitIsReportedNotFatal) {
  std::vector<std::string> Reported;
  Console.OnError = [&](const std::string& M) { Reported.push_back(M); };
  // The drive width 70000 does not fit, so Change Parameters reports one error. A fitting 40 then
  // goes through and logs the change.
  F.TbxDrive_Width.Text = "70000";
  Do([&] { F.ButtChangeParameters.Click(); });
  EXPECT_TRUE(F.Memo.Lines().back().starts_with("Error: ")) << F.Memo.Lines().back();
  EXPECT_EQ(Reported.size(), 1u);
  F.TbxDrive_Width.Text = "40";
  Do([&] { F.ButtChangeParameters.Click(); });
  EXPECT_EQ(DataLines().back(), "** Changed Parameters");
}

TEST_F(HandlersTest, LargeADCWindowFollowsItsBoxAndItsCloseButton) {
  TFormLargeADC& W = Console.FrmLargeADC();
  EXPECT_FALSE(W.Visible());
  EXPECT_EQ(W.TbxNorth.Text, "1023");
  Do([&] { F.CbxShowFormLargeADC.SetChecked(true); });
  EXPECT_TRUE(W.Visible());
  EXPECT_TRUE(P.ShowFormLargeADC);

  TalkOn();
  Tick();
  Peer.ReceiveCommand();
  // North 7 is shown padded to four characters, and Center_Mag 12345 in five.
  Peer.Reply(TReportBuilder().Word(ReportOffset::ADC_North, 7).Word(ReportOffset::ADC_Center_Mag, 12345).AsString());
  Tick();
  EXPECT_EQ(W.TbxNorth.Text, "   7");
  EXPECT_EQ(W.TbxCenter_Mag.Text, "12345");

  // Closing the large ADC window unticks its box and clears ShowFormLargeADC, unlike the
  // corrections window below.
  Do([&] { W.Close(); });
  EXPECT_FALSE(W.Visible());
  EXPECT_FALSE(F.CbxShowFormLargeADC.Checked());
  EXPECT_FALSE(P.ShowFormLargeADC);

  // Hidden, it is not updated; shown again it keeps the last values until the next report.
  Peer.ReceiveCommand();
  // Number 1 follows the previous report, so this report is handled rather than counted late; only
  // the hidden window keeps its old value.
  Peer.Reply(TReportBuilder().Word(ReportOffset::ADC_North, 900).Number(1).AsString());
  Tick();
  EXPECT_EQ(W.TbxNorth.Text, "   7");
  Do([&] { F.CbxShowFormLargeADC.SetChecked(true); });
  EXPECT_TRUE(W.Visible());
  EXPECT_EQ(W.TbxNorth.Text, "   7");
}

TEST_F(HandlersTest, CorrectionsWindowCloseLeavesItsBoxTicked) {
  TFormCorrections& W = Console.FrmCorrections();
  Do([&] { F.CbxShowFormCorrections.SetChecked(true); });
  EXPECT_TRUE(W.Visible());
  Do([&] { W.Close(); });
  EXPECT_FALSE(W.Visible());
  // Closing this window leaves its box ticked, so the box must be unticked and ticked again to
  // show the window once more.
  EXPECT_TRUE(F.CbxShowFormCorrections.Checked());
  Do([&] { F.CbxShowFormCorrections.SetChecked(false); });
  Do([&] { F.CbxShowFormCorrections.SetChecked(true); });
  EXPECT_TRUE(W.Visible());
  EXPECT_EQ(W.TbxCorrectOffset_NS.Text, " ");
}

}  // namespace
