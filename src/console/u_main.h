#pragma once
// The console without its widgets: it owns every piece of state (process image, parameter set,
// the windows' controls as data, logs, compass, time display, link) and keeps it to itself, wires
// the operator's controls and the four timers to their handlers, runs the start-up, and
// dispatches every event so that an error ends only the handler it happened in.
//
// The windows change the console only through the forms (the operator's controls and the
// timers, as the widgets feed them in); everything else they and the web face read through the
// const read-out below. Swing records reach whoever joins SwingListeners().

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/precession_figures.h"
#include "console/console_settings.h"
#include "console/form_precession.h"
#include "console/position_presenter.h"
#include "console/precession_monitor.h"
#include "console/report_presenter.h"
#include "console/suspension_monitor.h"
#include "console/swing_recorder.h"
#include "console/swing_recording_check.h"
#include "displays/canvas.h"
#include "displays/compass_panel.h"
#include "displays/u_timedisplay.h"
#include "link/command_message.h"
#include "link/report_handling.h"
#include "link/u_messages.h"
#include "link/udp_port.h"
#include "logging/clock.h"
#include "logging/swing_listeners.h"
#include "logging/u_logging.h"
#include "logging/u_timestrings.h"
#include "model/form_corrections.h"
#include "model/form_large_adc.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/drive_settings.h"
#include "processing/frequency_word_adoption.h"
#include "processing/parameter_handling.h"
#include "processing/u_calc_position.h"
#include "processing/u_calc_quadrature.h"

class TConsoleInternals;

class TConsole {
 public:
  // Canvas: the main window's drawing surface. Clock: the source of every time stamp. Ports:
  // makes the controller link's sockets. Settings: what the command line decided.
  TConsole(TCanvas& Canvas, const TClock& Clock, TUdpPortFactory& Ports, TConsoleSettings Settings = {});
  TConsole(const TConsole&) = delete;
  TConsole& operator=(const TConsole&) = delete;

  // The start-up once the windows exist: the log directory in DataDir (the executable's
  // directory unless told otherwise) with the first set of log files, the parameter file (or the
  // demo set, or the defaults), the drive enabled, automatic zero correction, the 15-minute time
  // scale, memo mode none, compass persistence, and the link to Host:Port (the controller's
  // default address unless told otherwise). An error in one step is reported and the start-up
  // goes on.
  void FormCreate(const std::string& DataDir, const std::string& Host = DefaultArduinoIP,
                  const std::string& Port = ArduinoPort);

  // Runs one event's handler. An error ends that handler only: one memo line "Error: " + the
  // message, the same on OnError (stderr unless replaced), and the console carries on.
  void Dispatch(const std::function<void()>& Handler);
  std::function<void(const std::string&)> OnError;

  // A click on the bare window surface: the time display is refreshed.
  void FormClick();

  // The operator's side: the windows' controls as data, which the widgets show and feed.
  TFormMain& Form() { return FForm; }
  TFormCorrections& FrmCorrections() { return FFrmCorrections; }
  TFormLargeADC& FrmLargeADC() { return FFrmLargeADC; }
  TFormPrecession& FrmPrecession() { return FFrmPrecession; }
  // Listeners of the swing records; anyone may join.
  TSwingListeners& SwingListeners() { return FLogging.SwingListeners; }

  // The read-out.
  const TFormMain& Form() const { return FForm; }
  const TFormPrecession& FrmPrecession() const { return FFrmPrecession; }
  const TProcessImage& Image() const { return FImage; }
  const TParameterSet& Parameters() const { return FParameters; }
  const TTimeStrings& TimeStrings() const { return FTimeStrings; }
  const TLogging& Logging() const { return FLogging; }
  const TCompassPanel& CompassPanel() const { return FCompassPanel; }
  const TTimeDisplayPanel& TimeDisplayPanel() const { return FTimeDisplayPanel; }
  const TLinkAccounting& Accounting() const { return FMessages.Accounting; }
  bool SocketOpen() const { return FMessages.SocketOpen(); }
  // The controller as the link's lines name it ("192.168.1.177:8888"), and the "No report from
  // ..." line while no report has come since talking began a minute or more ago ("" otherwise).
  std::string ControllerAddress() const { return FMessages.ControllerAddress(); }
  const std::string& NoReportLine() const { return FMessages.NoReportLine(); }
  // "Talk" has been on at some time since the start.
  bool TalkedSinceStart() const { return FTalkedSinceStart; }
  int32_t DaysOfOperation() const { return FDaysOfOperation; }
  // The swing plane's measured and expected rates, updated at every swing record, and the
  // latitude and tracker behind them.
  const TPrecessionFigures& PrecessionFigures() const { return FPrecessionFigures; }
  const TPrecessionMonitor& Precession() const { return FPrecession; }
  // The last swing record at full precision (measured amplitude, settling) and its row file.
  const TSwingRecorder& SwingRecorder() const { return FSwingRecorder; }
  // The suspension's figures from the rows of the last 24 hours.
  const TSuspensionMonitor& Suspension() const { return FSuspension; }
  // What the command line decided.
  const TConsoleSettings& Settings() const { return FSettings; }

 private:
  friend class TConsoleInternals;

  void WireHandlers();
  // The demo set made for the expected period and the tick (the built-in one where it cannot be).
  std::string DemoText();
  void ButtEnterCommentClick();
  void ButtReSyncClick();
  void ButtOtherHalfClick();
  void CbxEnableDriveChange();
  void CbxForceMaximumDriveCurrentChange();
  void CbxForceMinimumDriveCurrentChange();
  void TimerDaysOfOperationTimer();

  TConsoleSettings FSettings;
  TProcessImage FImage;
  TParameterSet FParameters;
  TFormMain FForm;
  TFormCorrections FFrmCorrections;
  TFormLargeADC FFrmLargeADC;
  TTimeStrings FTimeStrings;
  TLogging FLogging;
  TCompassPanel FCompassPanel;
  TTimeDisplayPanel FTimeDisplayPanel;
  TDriveSettings FDrive;
  TParameterHandling FParameterHandling;
  TFrequencyWordAdoption FFrequencyWordAdoption;
  TCommandMessage FCommandMessage;
  TCalcQuadrature FQuadrature;
  TCalcPosition FPosition;
  TPositionPresenter FPositionPresenter;
  TReportPresenter FReportPresenter;
  TReportHandling FReportHandling;
  TMessages FMessages;
  int32_t FDaysOfOperation = 0;
  bool FTalkedSinceStart = false;
  TPrecessionFigures FPrecessionFigures;
  TFormPrecession FFrmPrecession;
  TPrecessionMonitor FPrecession;
  TSwingRecorder FSwingRecorder;
  TSuspensionMonitor FSuspension;
  TSwingRecordingCheck FRecordingCheck;
};
