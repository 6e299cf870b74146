#include "console/u_main.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "logging/text_format.h"
#include "model/text_limits.h"

namespace {

// Check boxes whose ticked state is simply a switch of the parameter set.
struct TSwitchBox {
  TCheckBox TFormMain::*Box;
  bool TParameterSet::*Switch;
};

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

const TModeButton<TDrive_SyncMode> DriveSyncButtons[] = {
    {&TFormMain::RBSyncCharron, Drive_SyncByCharronRing},
    {&TFormMain::RBSyncCenter_Mag, Drive_SyncByCenter_Mag},
    {&TFormMain::RBSyncCenter_Cap, Drive_SyncByCenter_Cap},
    {&TFormMain::RBSyncResonance, Drive_SyncByResonance},
};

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
  bool TParameterSet::*Flag;
};

const TMemoButton MemoButtons[] = {
    {&TFormMain::RBMemoShowTDiffCenter_Mag, &TParameterSet::MemoShowTDiffCenter_Mag},
    {&TFormMain::RBMemoShowTDiffCenter_Cap, &TParameterSet::MemoShowTDiffCenter_Cap},
    {&TFormMain::RBMemoShowTDiffRim1_Mag, &TParameterSet::MemoShowTDiffRim1_Mag},
    {&TFormMain::RBMemoShowADiffRim1_Mag, &TParameterSet::MemoShowADiffRim1_Mag},
    {&TFormMain::RBMemoShowNone, nullptr},
};

TCompassControls CompassControls(TFormMain& F) {
  return {F.CbxPersistence, F.CbxEnlarge, F.CbxAutoSave, F.RB10, F.RB60, F.RB300, F.TbxLastCleared};
}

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

TConsole::TConsole(TCanvas& Canvas, const TClock& Clock, TUdpPortFactory& Ports)
    : TimeStrings(Clock),
      Logging(TimeStrings, Image, Form.TbxLogFileName),
      CompassPanel(Canvas, CompassControls(Form), Parameters.Persistence, Parameters.Enlarge, Logging, TimeStrings),
      TimeDisplayPanel(Canvas, TimeDisplayControls(Form), Image, TimeStrings, Logging),
      Drive(Parameters, Form),
      ParameterHandling(Parameters, Form, Drive, Logging, Image),
      CommandMessage(Parameters, Image, Logging),
      Quadrature(Image),
      Position(Image, Parameters, Form, Logging, Quadrature, Canvas, CompassPanel.Compass),
      ReportHandling(Image, Parameters, Form, FrmLargeADC, Logging, TimeDisplayPanel, Position),
      Messages(TMessagesUnits{Image, Parameters, Form, TimeStrings, Logging, CommandMessage, ParameterHandling,
                              CompassPanel, TimeDisplayPanel, Ports, [this] { ReportHandling.ProcessInMessage(); }}),
      Precession(Image, Logging, Form, FrmPrecession, PrecessionFigures, Clock) {
  OnError = [](const std::string& Message) { std::fprintf(stderr, "%s\n", Message.c_str()); };
  WireHandlers();
}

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
  Form.MemoAdd(Cut255(Message));
  if (OnError) OnError(Message);
}

void TConsole::WireHandlers() {
  TFormMain& F = Form;
  TParameterSet& P = Parameters;

  for (const TSwitchBox& S : SwitchBoxes) {
    TCheckBox& Box = F.*S.Box;
    bool& Switch = P.*S.Switch;
    Box.OnChange = [&Box, &Switch] { Switch = Box.Checked(); };
  }
  for (const auto& B : DriveSyncButtons) {
    TRadioButton& Button = F.*B.Button;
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
    Button.OnChange = [&Button, &P, Flag = B.Flag] {
      if (!Button.Checked()) return;
      for (const TMemoButton& Other : MemoButtons)
        if (Other.Flag) P.*Other.Flag = Other.Flag == Flag;
    };
  }

  F.ButtEnterComment.OnClick = [this] { ButtEnterCommentClick(); };
  F.ButtNewFileName.OnClick = [this] { Logging.NewLogFileNames(); };
  F.ButtClearSelf.OnClick = [&P] { P.ClearDidResyncMyself = true; };
  F.ButtReSync4.OnClick = [this] { ButtReSyncClick(); };
  F.ButtOtherHalf4.OnClick = [&P] { P.InvertHalfSwing = true; };
  F.ButtClearMemo.OnClick = [&F] { F.Memo.Clear(); };
  F.CbxEnableDrive.OnChange = [this] { CbxEnableDriveChange(); };
  F.CbxForceMaximumDriveCurrent.OnChange = [this] { CbxForceMaximumDriveCurrentChange(); };
  F.CbxForceMinimumDriveCurrent.OnChange = [this] { CbxForceMinimumDriveCurrentChange(); };
  F.CbxShowFormCorrections.OnChange = [this] {
    if (Form.CbxShowFormCorrections.Checked())
      FrmCorrections.Show();
    else
      FrmCorrections.Hide();
  };
  F.CbxShowFormLargeADC.OnChange = [this] {
    Parameters.ShowFormLargeADC = Form.CbxShowFormLargeADC.Checked();
    if (Parameters.ShowFormLargeADC)
      FrmLargeADC.Show();
    else
      FrmLargeADC.Hide();
  };
  FrmLargeADC.OnClose = [this] { Form.CbxShowFormLargeADC.SetChecked(false); };
  F.CbxShowPrecession.OnChange = [this] {
    if (Form.CbxShowPrecession.Checked())
      FrmPrecession.Show();
    else
      FrmPrecession.Hide();
  };
  FrmPrecession.OnClose = [this] { Form.CbxShowPrecession.SetChecked(false); };
  Logging.OnDataRecord = [this] { Precession.SwingRecorded(); };

  F.ButtChangeParameters.OnClick = [this] { ParameterHandling.ButtChangeParametersClick(); };
  F.ButtSetDefaultParameters4.OnClick = [this] { ParameterHandling.ButtSetDefaultParametersClick(); };
  F.UdFrequencyWord.OnClick = [this](TUDBtnType B) { Drive.UdFrequencyWordClick(B); };
  F.UdDivider_T5.OnClick = [this](TUDBtnType B) { Drive.UdDivider_T5Click(B); };

  F.ButtClearCompass.OnClick = [this] { CompassPanel.ButtClearCompassClick(); };
  F.ButtSaveCompass.OnClick = [this] { CompassPanel.ButtSaveCompassClick(); };
  F.CbxPersistence.OnChange = [this] { CompassPanel.CbxPersistenceChange(); };
  F.CbxEnlarge.OnChange = [this] { CompassPanel.CbxEnlargeChange(); };
  F.ButtRefreshTimeDisplay.OnClick = [this] { TimeDisplayPanel.ButtRefreshTimeDisplayClick(); };
  F.ButtSaveLinGraph.OnClick = [this] { TimeDisplayPanel.ButtSaveLinGraphClick(); };

  F.CbxTalk.OnChange = [this] {
    if (Form.CbxTalk.Checked()) Precession.TalkStarted();
    Messages.CbxTalkChange();
  };
  F.ButtResetArduino.OnClick = [this] { Messages.ButtResetArduinoClick(); };

  F.TimerSend.OnTimer = [this] { Messages.TimerSendTimer(); };
  F.TimerScreenShot.OnTimer = [this] { CompassPanel.TimerScreenShotTimer(); };
  F.TimerSixMinutes.OnTimer = [this] { TimeDisplayPanel.TimerSixMinutesTimer(); };
  F.TimerDaysOfOperation.OnTimer = [this] { TimerDaysOfOperationTimer(); };
}

void TConsole::FormCreate(const std::string& DataDir, const std::string& Host, const std::string& Port) {
  if (!Logging.PrepareLoggingPath(DataDir)) Form.MemoAdd("Err Dir Logfiles");
  Dispatch([this] { Logging.NewLogFileNames(); });
  Parameters.ParameterFileName = Logging.LoggingPath + "Parameters.txt";
  Dispatch([this] { ParameterHandling.ReadParametersOrSetDefaults(); });
  Dispatch([this] { Precession.LoadSite(); });
  Dispatch([this] { Form.CbxEnableDrive.SetChecked(true); });
  Dispatch([this] { Form.CbxAutoZeroPositionData.SetChecked(true); });
  Dispatch([this] { Form.RB1Quarter.SetChecked(true); });
  Dispatch([this] { Form.RBMemoShowNone.OnChange(); });
  Parameters.Persistence = true;
  Messages.ArduinoIP = Host;
  Messages.Port = Port;
  Dispatch([this] { Messages.Init_Messages(); });
}

void TConsole::FormClick() {
  TimeDisplayPanel.ButtRefreshTimeDisplayClick();
}

void TConsole::ButtEnterCommentClick() {
  const std::string T = Cut255(Form.TbxComment.Text);
  Logging.AddToLog(Cut255("** " + T));
  Logging.AddToEventLog(T);
}

void TConsole::ButtReSyncClick() {
  Parameters.ForceResync = true;
  Logging.AddToLog("** ForceResync");
  Logging.AddToEventLog("ForceResync");
}

void TConsole::CbxEnableDriveChange() {
  Parameters.EnableDrive = Form.CbxEnableDrive.Checked();
  Logging.AddToLog(Parameters.EnableDrive ? "** Drive Enabled" : "** Drive Disabled");
  Logging.AddToEventLog(Parameters.EnableDrive ? "Drive Enabled" : "Drive Disabled");
}

void TConsole::CbxForceMaximumDriveCurrentChange() {
  Parameters.ForceMaximalDriveCurrent = Form.CbxForceMaximumDriveCurrent.Checked();
  if (Parameters.ForceMaximalDriveCurrent) Form.CbxForceMinimumDriveCurrent.SetChecked(false);
}

void TConsole::CbxForceMinimumDriveCurrentChange() {
  Parameters.ForceMinimalDriveCurrent = Form.CbxForceMinimumDriveCurrent.Checked();
  if (Parameters.ForceMinimalDriveCurrent) Form.CbxForceMaximumDriveCurrent.SetChecked(false);
}

void TConsole::TimerDaysOfOperationTimer() {
  ++DaysOfOperation;
  Form.LblDaysOfOperation.Caption = Fmt("%2d", DaysOfOperation);
}
