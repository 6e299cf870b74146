#pragma once
// The console without its widgets: it owns every piece of state (process image, parameter set,
// the windows' controls as data, logs, compass, time display, link), wires the operator's
// controls and the four timers to their handlers, runs the start-up, and dispatches every event
// so that an error ends only the handler it happened in.

#include <cstdint>
#include <functional>
#include <string>

#include "analysis/precession_figures.h"
#include "displays/canvas.h"
#include "displays/compass_panel.h"
#include "displays/u_timedisplay.h"
#include "link/command_message.h"
#include "link/report_handling.h"
#include "link/u_messages.h"
#include "link/udp_port.h"
#include "logging/clock.h"
#include "logging/u_logging.h"
#include "logging/u_timestrings.h"
#include "model/form_corrections.h"
#include "model/form_large_adc.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "precessa_version.h"
#include "processing/drive_settings.h"
#include "processing/parameter_handling.h"
#include "processing/u_calc_position.h"
#include "processing/u_calc_quadrature.h"

inline constexpr const char* Title = "Precessa ";
inline constexpr const char* VersionString = PRECESSA_VERSION_CAPTION;

class TConsole {
 public:
  // Canvas: the main window's drawing surface. Clock: the source of every time stamp. Ports:
  // makes the controller link's sockets.
  TConsole(TCanvas& Canvas, const TClock& Clock, TUdpPortFactory& Ports);
  TConsole(const TConsole&) = delete;
  TConsole& operator=(const TConsole&) = delete;

  // The start-up once the windows exist: the log directory in DataDir (the executable's
  // directory unless told otherwise) with the first set of log files, the parameter file or the
  // defaults, the drive enabled, automatic zero correction, the 15-minute time scale, memo mode
  // none, compass persistence, and the link to Host:Port (the controller's default address unless
  // told otherwise). An error in one step is reported and the start-up goes on.
  void FormCreate(const std::string& DataDir, const std::string& Host = DefaultArduinoIP,
                  const std::string& Port = ArduinoPort);

  // Runs one event's handler. An error ends that handler only: one memo line "Error: " + the
  // message, the same on OnError (stderr unless replaced), and the console carries on.
  void Dispatch(const std::function<void()>& Handler);
  std::function<void(const std::string&)> OnError;

  // A click on the bare window surface: the time display is refreshed.
  void FormClick();

  TProcessImage Image;
  TParameterSet Parameters;
  TFormMain Form;
  TFormCorrections FrmCorrections;
  TFormLargeADC FrmLargeADC;
  TTimeStrings TimeStrings;
  TLogging Logging;
  TCompassPanel CompassPanel;
  TTimeDisplayPanel TimeDisplayPanel;
  TDriveSettings Drive;
  TParameterHandling ParameterHandling;
  TCommandMessage CommandMessage;
  TCalcQuadrature Quadrature;
  TCalcPosition Position;
  TReportHandling ReportHandling;
  TMessages Messages;
  int32_t DaysOfOperation = 0;
  // The swing plane's measured and expected rates, updated at every swing record.
  TPrecessionFigures PrecessionFigures;

 private:
  void WireHandlers();
  void ButtEnterCommentClick();
  void ButtReSyncClick();
  void CbxEnableDriveChange();
  void CbxForceMaximumDriveCurrentChange();
  void CbxForceMinimumDriveCurrentChange();
  void TimerDaysOfOperationTimer();
};
