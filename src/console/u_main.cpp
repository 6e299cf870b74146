/*
 * Builds the console and connects its parts. The constructor hands the units shared references to
 * the process image, parameter set, form and logging, and sets the callbacks for memo lines, log
 * write errors and sequence restarts. WireHandlers then binds every control and timer of the main
 * form to a lambda. Check boxes and mode radio buttons are bound through tables of member
 * pointers, so a new switch or mode is one more table row. FormCreate runs each start-up step
 * inside Dispatch, which turns an exception into a memo line and an OnError call, so the remaining
 * steps still run.
 */
#include "console/u_main.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "console/demo_parameter_text.h"
#include "logging/text_format.h"
#include "model/text_limits.h"
#include "processing/demo_parameters.h"
#include "processing/measured_period.h"

namespace {

// Check boxes whose ticked state is simply a switch of the parameter set.
struct TSwitchBox {
  TCheckBox TFormMain::*Box;
  bool TParameterSet::*Switch;
};

// WireHandlers copies the box's Checked() into its bool on every change, ticked or unticked, so
// each switch always mirrors its box.
const TSwitchBox SwitchBoxes[] = {
    {&TFormMain::CbxEnableDetectorCenterPass_Mag, &TParameterSet::EnableDetectorCenterPass_Mag},
    {&TFormMain::CbxEnableDetectorCenterPass_Cap, &TParameterSet::EnableDetectorCenterPass_Cap},
    {&TFormMain::CbxCalibratePMS, &TParameterSet::CalibratePMS},
    {&TFormMain::CbxAutoZeroPositionData, &TParameterSet::AutoZeroPositionData},
    {&TFormMain::CbxPositionOnly, &TParameterSet::PositionOnly},
    {&TFormMain::CbxLogPMS, &TParameterSet::LogPMS},
};

// Mode radio buttons: selecting one sets its mode (and, for the rim sync, the rim detector).
template <class TMode>
struct TModeButton {
  TRadioButton TFormMain::*Button;
  TMode Mode;
};

// Each handler writes its mode only when its own button reads checked; the button being unchecked
// returns without touching the parameter set.
const TModeButton<TDrive_SyncMode> DriveSyncButtons[] = {
    {&TFormMain::RBSyncCharron, Drive_SyncByCharronRing},
    {&TFormMain::RBSyncCenter_Mag, Drive_SyncByCenter_Mag},
    {&TFormMain::RBSyncCenter_Cap, Drive_SyncByCenter_Cap},
    {&TFormMain::RBSyncResonance, Drive_SyncByResonance},
};

// Any rim sync except RimSyncByNone also turns EnableDetectorRimPass_Mag on; choosing none turns
// it off.
const TModeButton<TRimSyncMode> RimSyncButtons[] = {
    {&TFormMain::RBRimSyncByNone, RimSyncByNone},
    {&TFormMain::RBRimSyncByCenter_Mag, RimSyncByCenter_Mag},
    {&TFormMain::RBRimSyncByCenter_Cap, RimSyncByCenter_Cap},
};

const TModeButton<TAmplitudeControlMode> AmplitudeButtons[] = {
    {&TFormMain::RBUseNoAmplitudeControl, AmplitudeControlByNone},
    {&TFormMain::RBUseRimMagForAmplitudeControl, AmplitudeControlByRim_Mag},
    {&TFormMain::RBUseCenterCapForAmplitudeControl, AmplitudeControlByCenter_Cap},
};

// The memo's radio buttons: the one flag each turns on (none for "None").
struct TMemoButton {
  TRadioButton TFormMain::*Button;
  // Null for the None button, which matches no flag and so clears all of them.
  bool TParameterSet::*Flag;
};

const TMemoButton MemoButtons[] = {
    {&TFormMain::RBMemoShowTDiffCenter_Mag, &TParameterSet::MemoShowTDiffCenter_Mag},
    {&TFormMain::RBMemoShowTDiffCenter_Cap, &TParameterSet::MemoShowTDiffCenter_Cap},
    {&TFormMain::RBMemoShowTDiffRim1_Mag, &TParameterSet::MemoShowTDiffRim1_Mag},
    {&TFormMain::RBMemoShowADiffRim1_Mag, &TParameterSet::MemoShowADiffRim1_Mag},
    {&TFormMain::RBMemoShowNone, nullptr},
};

// Aggregate initialisation, so the order of the controls must follow the field order of
// TCompassControls.
TCompassControls CompassControls(TFormMain& F) {
  return {F.CbxPersistence, F.CbxEnlarge, F.CbxAutoSave, F.RB10, F.RB60, F.RB300, F.TbxLastCleared};
}

// As above, the order must follow the field order of TTimeDisplayControls.
TTimeDisplayControls TimeDisplayControls(TFormMain& F) {
  return {F.CbxShowHours,
          F.CbxShowPrecessionAngle,
          F.CbxShowMinorAxis,
          F.CbxShowMajorAxis,
          F.RBMemoShowTDiffCenter_Mag,
          F.RBMemoShowTDiffCenter_Cap,
          F.RBMemoShowTDiffRim1_Mag,
          F.RBMemoShowADiffRim1_Mag,
          F.CbxShowAC_Mag,
          F.CbxShowAC_Cap,
          F.CbxShowCenterWidth_Cap,
          F.CbxShowDriveStrength,
          F.Rb5hour,
          F.RB1hour,
          F.RB1Quarter};
}

}  // namespace

// Members are built in their declaration order in the header, not the order written here. Each
// unit may only be handed members declared before it, such as FLogging being given FTimeStrings
// and FImage; a reference to a later member would point at an unconstructed object.
TConsole::TConsole(TCanvas& Canvas, const TClock& Clock, TUdpPortFactory& Ports, TConsoleSettings Settings)
    : FSettings(std::move(Settings)),
      FTimeStrings(Clock),
      FLogging(FTimeStrings, FImage, FForm.TbxLogFileName),
      FCompassPanel(Canvas, CompassControls(FForm), FParameters.Persistence, FParameters.Enlarge, FLogging,
                    FTimeStrings),
      FTimeDisplayPanel(Canvas, TimeDisplayControls(FForm), FImage, FTimeStrings, FLogging),
      FDrive(FParameters, FForm),
      FParameterHandling(FParameters, FForm, FDrive, FLogging, FImage),
      FFrequencyWordAdoption(FParameters, FForm, FDrive, FLogging, FImage),
      FCommandMessage(FParameters, FImage, FLogging),
      FQuadrature(FImage),
      FPosition(FImage, FParameters, FQuadrature),
      FPositionPresenter(FForm, FParameters, Canvas, FCompassPanel.Compass),
      FReportPresenter(FForm, FFrmLargeADC, FParameters, FPositionPresenter),
      FReportHandling(FImage, FParameters, FForm.Memo, FLogging, FTimeDisplayPanel, FPosition, FReportPresenter),
      FMessages(TMessagesUnits{FImage, FParameters, FForm, FTimeStrings, FLogging, FCommandMessage, FParameterHandling,
                               FCompassPanel, FTimeDisplayPanel, Ports,
                               [this] {
                                 // The message hook handed to TMessages: changed position fields
                                 // are read before the report is processed, and frequency word
                                 // adoption hears about the report only when ProcessInMessage
                                 // returns true.
                                 FPositionPresenter.ReadChangedFields();
                                 if (FReportHandling.ProcessInMessage()) FFrequencyWordAdoption.ReportHandled();
                               }}),
      FPrecession(FLogging, FForm, FFrmPrecession, FPrecessionFigures, Clock),
      FSwingRecorder(FImage, FParameters, FLogging, Clock, FPosition.EllipseMajorAxis_PMS, FPosition.SwingMinorToMajor,
                     FPosition.SwingAngle_Degrees, FMessages.Accounting, 1e6 / FSettings.TickMicroseconds),
      FRecordingCheck(FParameters, FLogging, FForm) {
  // The default reporter writes to stderr; callers may replace OnError after construction.
  OnError = [](const std::string& Message) { std::fprintf(stderr, "%s\n", Message.c_str()); };
  FLogging.OnMemo = [this](const std::string& Line) { FForm.MemoAdd(Cut255(Line)); };
  // A log line that cannot be written is kept, and the handler that wrote it goes on; the first
  // such line is told like any error.
  FLogging.OnWriteError = [this](const std::string& Error) {
    // The same "Error: " form that Dispatch uses, so write errors and handler errors look alike in
    // the memo and on OnError.
    const std::string Message = "Error: " + Error;
    FForm.MemoAdd(Cut255(Message));
    if (OnError) OnError(Message);
  };
  FMessages.ReceiveTimeOutMs = FSettings.ReceiveTimeOutMs;
  FDrive.ExpectPeriod(FSettings.ExpectedPeriodS, FSettings.TickMicroseconds);
  FPrecession.OptionLatitudeDeg = FSettings.OptionLatitudeDeg;
  FPrecession.SimulatedLatitudeDeg = FSettings.SimulatedLatitudeDeg;
  // Runs only when a swing-seconds source is given; it then drives the precession's clock and the
  // messages' SteadyMs. The cast truncates, so 12.3456 s gives 12345 ms.
  if (FSettings.SwingSeconds) {
    FPrecession.SecondsNow = FSettings.SwingSeconds;
    FMessages.SteadyMs = [Seconds = FSettings.SwingSeconds] { return static_cast<int64_t>(Seconds() * 1000.0); };
  }
  // After the controller's count restarts (a controller reset), the swings settle again as after
  // "Talk".
  FMessages.OnSequenceRestart = [this] { FSwingRecorder.Restart(); };
  // Wiring comes last, so every handler finds all units already constructed.
  WireHandlers();
}

// A handler that returns normally skips the reporting below. Any exception, std or not, becomes a
// single "Error: ..." line.
void TConsole::Dispatch(const std::function<void()>& Handler) {
  std::string Message;
  try {
    Handler();
    return;
  } catch (const std::exception& E) {
    Message = std::string("Error: ") + E.what();
  } catch (...) {
    Message = "Error: unknown failure";
  }
  FForm.MemoAdd(Cut255(Message));
  if (OnError) OnError(Message);
}

// The lambdas capture references to members of this console. They stay valid only while the
// console exists at this address, which is one reason copying is deleted.
void TConsole::WireHandlers() {
  TFormMain& F = FForm;
  TParameterSet& P = FParameters;

  for (const TSwitchBox& S : SwitchBoxes) {
    TCheckBox& Box = F.*S.Box;
    bool& Switch = P.*S.Switch;
    // Both captures point into FForm and FParameters.
    Box.OnChange = [&Box, &Switch] { Switch = Box.Checked(); };
  }
  for (const auto& B : DriveSyncButtons) {
    TRadioButton& Button = F.*B.Button;
    // The mode is captured by value from the constant table; the button and parameter set are
    // captured by reference.
    Button.OnChange = [&Button, &P, Mode = B.Mode] {
      if (Button.Checked()) P.Drive_SyncMode = Mode;
    };
  }
  for (const auto& B : RimSyncButtons) {
    TRadioButton& Button = F.*B.Button;
    Button.OnChange = [&Button, &P, Mode = B.Mode] {
      if (!Button.Checked()) return;
      P.RimSyncMode = Mode;
      P.EnableDetectorRimPass_Mag = Mode != RimSyncByNone;
    };
  }
  for (const auto& B : AmplitudeButtons) {
    TRadioButton& Button = F.*B.Button;
    Button.OnChange = [&Button, &P, Mode = B.Mode] {
      if (Button.Checked()) P.AmplitudeControlMode = Mode;
    };
  }
  for (const TMemoButton& B : MemoButtons) {
    TRadioButton& Button = F.*B.Button;
    // Every non-null flag is set to whether it is the chosen one. Choosing Rim1_Mag sets
    // MemoShowTDiffRim1_Mag and clears the other three; choosing None clears all four.
    Button.OnChange = [&Button, &P, Flag = B.Flag] {
      if (!Button.Checked()) return;
      for (const TMemoButton& Other : MemoButtons)
        if (Other.Flag) P.*Other.Flag = Other.Flag == Flag;
    };
  }

  F.ButtEnterComment.OnClick = [this] { ButtEnterCommentClick(); };
  F.ButtNewFileName.OnClick = [this] { FLogging.NewLogFileNames(); };
  F.ButtClearSelf.OnClick = [&P] { P.ClearDidResyncMyself = true; };
  F.ButtReSync4.OnClick = [this] { ButtReSyncClick(); };
  F.ButtOtherHalf4.OnClick = [this] { ButtOtherHalfClick(); };
  F.ButtClearMemo.OnClick = [&F] { F.Memo.Clear(); };
  F.CbxEnableDrive.OnChange = [this] { CbxEnableDriveChange(); };
  F.CbxForceMaximumDriveCurrent.OnChange = [this] { CbxForceMaximumDriveCurrentChange(); };
  F.CbxForceMinimumDriveCurrent.OnChange = [this] { CbxForceMinimumDriveCurrentChange(); };
  F.CbxShowFormCorrections.OnChange = [this] {
    if (FForm.CbxShowFormCorrections.Checked())
      FFrmCorrections.Show();
    else
      FFrmCorrections.Hide();
  };
  F.CbxShowFormLargeADC.OnChange = [this] {
    FParameters.ShowFormLargeADC = FForm.CbxShowFormLargeADC.Checked();
    if (FParameters.ShowFormLargeADC)
      FFrmLargeADC.Show();
    else
      FFrmLargeADC.Hide();
  };
  // Closing the window unticks its check box, so the box keeps showing whether the window is open.
  FFrmLargeADC.OnClose = [this] { FForm.CbxShowFormLargeADC.SetChecked(false); };
  F.CbxShowPrecession.OnChange = [this] {
    if (FForm.CbxShowPrecession.Checked())
      FFrmPrecession.Show();
    else
      FFrmPrecession.Hide();
  };
  FFrmPrecession.OnClose = [this] { FForm.CbxShowPrecession.SetChecked(false); };
  // Order matters here. The recorder stores the new row first, and the steps after it read
  // LastRow() and Settling() from that row.
  FLogging.SwingListeners.Join([this] {
    FSwingRecorder.SwingRecorded(FPrecession.SecondsNow());
    // 1e6 / TickMicroseconds is ticks per second: a 4 µs tick gives 250000.
    FDrive.FollowPeriod(MeasuredPeriodTicks(FImage, 1e6 / FSettings.TickMicroseconds));
    FPrecession.ShowSettling(FSwingRecorder.Settling().Settling(), FSwingRecorder.Settling().Remaining());
    FPrecession.AxisResolutionMm = FParameters.CalibrateEllipseAxis_mm / TARGETGAINCALIBRATION;
    FPrecession.SwingRecorded(FSwingRecorder.LastRow());
    FSuspension.SetStalls(StallsInRealTime(FPrecession.Tracker(), FSwingRecorder.LastRow().RealTimeMs));
    // The figures are shown, and the stiff axis judged again, only when Add returns true.
    if (FSuspension.Add(FSwingRecorder.LastRow())) {
      FFrmPrecession.ShowSuspension(FSuspension.Figures());
      // What holds a stall is named as the support only when its split stands out of its error.
      const TSuspensionFigures& S = FSuspension.Figures();
      // An anisotropy of 30 ppm with a standard error of 10 names the axis, since 30 > 20. With an
      // error of 20 it is UnknownSuspensionFigure, since 30 is not above 40.
      FPrecession.StiffAxisDeg =
          std::fabs(S.AnisotropyPpm) > 2 * S.AnisotropyPpmStdErr ? S.StiffAxisDeg : UnknownSuspensionFigure;
    }
  });

  F.ButtChangeParameters.OnClick = [this] { FParameterHandling.ButtChangeParametersClick(); };
  F.ButtSetDefaultParameters4.OnClick = [this] { FParameterHandling.ButtSetDefaultParametersClick(); };
  F.UdFrequencyWord.OnClick = [this](TUDBtnType B) { FDrive.UdFrequencyWordClick(B); };
  F.UdDivider_T5.OnClick = [this](TUDBtnType B) { FDrive.UdDivider_T5Click(B); };

  F.ButtClearCompass.OnClick = [this] { FCompassPanel.ButtClearCompassClick(); };
  F.ButtSaveCompass.OnClick = [this] { FCompassPanel.ButtSaveCompassClick(); };
  F.CbxPersistence.OnChange = [this] { FCompassPanel.CbxPersistenceChange(); };
  F.CbxEnlarge.OnChange = [this] { FCompassPanel.CbxEnlargeChange(); };
  F.ButtRefreshTimeDisplay.OnClick = [this] { FTimeDisplayPanel.ButtRefreshTimeDisplayClick(); };
  F.ButtSaveLinGraph.OnClick = [this] { FTimeDisplayPanel.ButtSaveLinGraphClick(); };

  // When Talk is ticked, the flag, the precession restart and the recorder restart come before the
  // link acts on the change, and the recording check is told only afterwards. Unticking only
  // reaches the link.
  F.CbxTalk.OnChange = [this] {
    if (FForm.CbxTalk.Checked()) {
      FTalkedSinceStart = true;
      FPrecession.TalkStarted();
      FSwingRecorder.Restart();
    }
    FMessages.CbxTalkChange();
    if (FForm.CbxTalk.Checked()) FRecordingCheck.TalkStarted();
  };
  F.ButtResetArduino.OnClick = [this] { FMessages.ButtResetArduinoClick(); };

  // The recording check runs after the link's send step on every tick.
  F.TimerSend.OnTimer = [this] {
    FMessages.TimerSendTimer();
    FRecordingCheck.Check();
  };
  F.TimerScreenShot.OnTimer = [this] { FCompassPanel.TimerScreenShotTimer(); };
  F.TimerEverySecond.OnTimer = [this] {
    // A quiet console writes its kept log lines too, once there is room again.
    FLogging.RetryPending();
    FTimeDisplayPanel.TimerEverySecondTimer();
  };
  F.TimerDaysOfOperation.OnTimer = [this] { TimerDaysOfOperationTimer(); };
}

// If a set cannot be made for this period and tick, the reason goes to the memo and the built-in
// text is used as it is.
std::string TConsole::DemoText() {
  std::string Text, Error;
  if (DemoParameterLines(DemoParameterText, FSettings.ExpectedPeriodS, FSettings.TickMicroseconds, Text, Error))
    return Text;
  FForm.MemoAdd(Cut255("Demo Parameters for the period: " + Error));
  return DemoParameterText;
}

// The log path must be prepared first, because the parameter file name below is built from
// LoggingPath. A failed directory gives only a memo line and start-up continues.
void TConsole::FormCreate(const std::string& DataDir, const std::string& Host, const std::string& Port) {
  if (!FLogging.PrepareLoggingPath(DataDir)) FForm.MemoAdd("Err Dir Logfiles");
  Dispatch([this] { FLogging.NewLogFileNames(); });
  FParameters.ParameterFileName = FLogging.LoggingPath + "Parameters.txt";
  Dispatch([this] {
    if (FSettings.UseDemoParameters)
      FParameterHandling.ReadParametersOrSetDemo(DemoText());
    else
      FParameterHandling.ReadParametersOrSetDefaults();
  });
  Dispatch([this] { FPrecession.LoadSite(); });
  Dispatch([this] { FForm.CbxEnableDrive.SetChecked(true); });
  Dispatch([this] { FForm.CbxAutoZeroPositionData.SetChecked(true); });
  Dispatch([this] { FForm.RB1Quarter.SetChecked(true); });
  // Calls the None button's handler directly. It clears the memo flags only if that button already
  // reports Checked().
  Dispatch([this] { FForm.RBMemoShowNone.OnChange(); });
  FParameters.Persistence = true;
  // Host and port must be in place before Init_Messages opens the link.
  FMessages.ArduinoIP = Host;
  FMessages.Port = Port;
  Dispatch([this] { FMessages.Init_Messages(); });
}

void TConsole::FormClick() {
  FTimeDisplayPanel.ButtRefreshTimeDisplayClick();
}

void TConsole::ButtEnterCommentClick() {
  // The comment is cut once on its own and again after the "** " prefix; the event log gets it
  // without the prefix.
  const std::string T = Cut255(FForm.TbxComment.Text);
  FLogging.AddToLog(Cut255("** " + T));
  FLogging.AddToEventLog(T);
}

void TConsole::ButtReSyncClick() {
  // Besides the flag, the recorder restarts, so the swings settle again after the forced resync.
  FParameters.ForceResync = true;
  FSwingRecorder.Restart();
  FLogging.AddToLog("** ForceResync");
  FLogging.AddToEventLog("ForceResync");
}

void TConsole::ButtOtherHalfClick() {
  // The request shares its bit with the frequency word's: with a word of 0 the controller would
  // take that word over and stop its DDS instead of turning its half-swing count.
  if (FParameters.DDS_FrequencyWord == 0) {
    FForm.MemoAdd("Other Half not sent: DDS_FrequencyWord is 0");
    return;
  }
  FParameters.InvertHalfSwing = true;
}

void TConsole::CbxEnableDriveChange() {
  FParameters.EnableDrive = FForm.CbxEnableDrive.Checked();
  FLogging.AddToLog(FParameters.EnableDrive ? "** Drive Enabled" : "** Drive Disabled");
  FLogging.AddToEventLog(FParameters.EnableDrive ? "Drive Enabled" : "Drive Disabled");
}

// The two force boxes exclude each other: ticking one unticks the other, while unticking leaves
// the other alone.
void TConsole::CbxForceMaximumDriveCurrentChange() {
  FParameters.ForceMaximalDriveCurrent = FForm.CbxForceMaximumDriveCurrent.Checked();
  if (FParameters.ForceMaximalDriveCurrent) FForm.CbxForceMinimumDriveCurrent.SetChecked(false);
}

void TConsole::CbxForceMinimumDriveCurrentChange() {
  FParameters.ForceMinimalDriveCurrent = FForm.CbxForceMinimumDriveCurrent.Checked();
  if (FParameters.ForceMinimalDriveCurrent) FForm.CbxForceMaximumDriveCurrent.SetChecked(false);
}

void TConsole::TimerDaysOfOperationTimer() {
  ++FDaysOfOperation;
  // "%2d" pads to two characters, so 5 shows as " 5".
  FForm.LblDaysOfOperation.Caption = Fmt("%2d", FDaysOfOperation);
}
