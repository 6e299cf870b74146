#pragma once
// The link to the bob controller: one exchange per tick of the send timer while "Talk" is on
// (receive the report answering the previous command, hand it to report handling, build and send
// the next command), the traffic shown in the communication group, talking switched on and off,
// and the log files rolled over when the day changes.

#include <functional>
#include <memory>
#include <string>

#include "displays/compass_panel.h"
#include "displays/u_timedisplay.h"
#include "link/command_message.h"
#include "link/link_accounting.h"
#include "link/report_acceptance.h"
#include "link/udp_port.h"
#include "logging/u_logging.h"
#include "logging/u_timestrings.h"
#include "model/deferred_errors.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/parameter_handling.h"

// The controller's address on the pendulum's local network.
inline constexpr const char* DefaultArduinoIP = "192.168.1.177";

struct TMessagesUnits {
  TProcessImage& Image;
  TParameterSet& Parameters;
  TFormMain& Form;
  TTimeStrings& TimeStrings;
  TLogging& Logging;
  TCommandMessage& CommandMessage;
  TParameterHandling& ParameterHandling;
  TCompassPanel& CompassPanel;
  TTimeDisplayPanel& TimeDisplayPanel;
  TUdpPortFactory& Ports;
  // Decodes and handles the report waiting in Image.InMessage.
  std::function<void()> ProcessInMessage;
};

class TMessages {
 public:
  explicit TMessages(const TMessagesUnits& Units) : U(Units) {}

  // The controller's address and port; the defaults unless the console was told otherwise.
  std::string ArduinoIP = DefaultArduinoIP;
  std::string Port = ArduinoPort;
  // How long one exchange waits for the report. A simulator inside the console has answered
  // before the tick comes, so it needs no wait at all.
  int ReceiveTimeOutMs = RcvTimeOut;
  // What the link has received, by outcome.
  TLinkAccounting Accounting;
  // The shortest time between two "Ignored ..." lines, in steady milliseconds.
  static constexpr int64_t IgnoredLineIntervalMs = 60000;
  // How long the link may go without a handled report, while talking, before the event log says so:
  // after the last report, or after "Talk" went on when none has come since.
  static constexpr int64_t SilentLinkMs = 60000;
  // Steady milliseconds for the link's intervals, a clock that is never set back (the simulated
  // clock in a simulated run); empty: the console clock.
  std::function<int64_t()> SteadyMs;
  // Runs when the controller's report count has restarted and its reports are followed again.
  std::function<void()> OnSequenceRestart;

  // Shows the address and opens a socket connected to it.
  void Init_Messages();
  // A new connected socket, "** Talk On" / "Talk On", the parameter block, the compass cleared,
  // the store request raised, Talk set.
  void StartTalking();
  // Talk cleared, "** Talk Off" / "Talk Off", the socket closed.
  void StopTalking();
  // One exchange; also rolls the log files over after midnight, talking or not.
  void SendAndReceiveMessage();

  void TimerSendTimer();
  void CbxTalkChange();
  void ButtResetArduinoClick();

  // A socket is open (from the start-up until talking stops, and while talking).
  bool SocketOpen() const { return FUDP != nullptr; }
  // The controller as the lines name it: "192.168.1.177:8888", "[fe80::1]:8888".
  std::string ControllerAddress() const;
  // The "No report from ..." line while it holds: told, and no report since, while talking; "" else.
  const std::string& NoReportLine() const { return FNoReportLine; }

 private:
  void OpenSocket();
  // A datagram of Received bytes is in Image.InMessage: handled, late or ignored.
  void AcceptDatagram(int Received, TDeferredErrors& Deferred);
  void LateReport(uint8_t Number, uint8_t Last);
  void CountMissedPasses(uint32_t Status);
  // One line for the datagrams ignored since the last such line, at most once a minute.
  void ReportIgnored();
  // "Link silent since ..." once the link has been silent for SilentLinkMs while talking, or
  // "No report from ..." when no report has come in that long since talking began.
  void ReportSilence();
  // A report was handled: "Link back after ..." when the silence was told, "First report from
  // ..." when the silence since talking began was.
  void ReportHeard(uint8_t Number);
  int64_t SteadyNow() const;
  // A line to the event log, then the memo, which gets it even when the log cannot be written.
  void EventAndMemo(const std::string& Line, bool ToMemo);

  TMessagesUnits U;
  std::unique_ptr<TUdpPort> FUDP;
  TReportSequence FSequence;
  uint64_t FIgnoredTooShort = 0;  // since the last "Ignored ..." line
  uint64_t FIgnoredWrongFirstByte = 0;
  int64_t FIgnoredLineMs = 0;
  bool FIgnoredLineWritten = false;
  int64_t FHeardMs = -1;      // steady time of the last handled report since talking began; -1 none
  std::string FHeardStamp;    // its time stamp
  uint8_t FHeardNumber = 0;   // its number
  bool FSilenceTold = false;  // "Link silent since ..." written, "Link back ..." not yet
  int64_t FTalkStartMs = 0;   // steady time when talking began
  std::string FTalkStartStamp;
  std::string FNoReportLine;  // "No report from ..." written, no report since
};
