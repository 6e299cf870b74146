/*
 * Runs the console's side of the exchange with the controller over a UDP socket held in FUDP. On
 * each timer tick, SendAndReceiveMessage reads at most one report into Image.InMessage.
 * AcceptDatagram classifies that datagram and judges its number with FSequence before passing it
 * to report handling. The ignored-datagram and silence lines are then considered, and the next
 * command is built and sent. Log failures during a tick are collected in a TDeferredErrors and
 * raised only after the command has gone out. StartTalking resets the sequence and silence state
 * that AcceptDatagram, ReportSilence and ReportHeard share.
 */
#include "link/u_messages.h"

#include <string_view>

#include "link/report_decoding.h"
#include "logging/clock.h"
#include "logging/text_format.h"
#include "logging/u_numstrings.h"

void TMessages::OpenSocket() {
  // The socket it replaces is closed and released first.
  if (FUDP) FUDP->CloseSocket();
  // Assigning the new socket destroys the one it replaces.
  FUDP = U.Ports.Create();
  FUDP->Connect(ArduinoIP, Port);
}

void TMessages::Init_Messages() {
  U.Image.ArduinoIP = ArduinoIP;
  U.Form.TbxArduinoIP.Text = ArduinoIP;
  OpenSocket();
}

// The link's own state changes first, the log lines after them: a log that cannot be written is
// reported, but talking still starts and stops.
void TMessages::StartTalking() {
  OpenSocket();
  // A console that starts talking expects no number yet: the first report after "Talk" is
  // handled whatever its number and counts no missed reports (the controller kept counting
  // while the console was not talking, or was talking to another console).
  FSequence = TReportSequence{};
  // -1 marks that no report has been heard since this Talk began, which ReportSilence and
  // ReportHeard both test.
  FHeardMs = -1;
  FSilenceTold = false;
  FTalkStartMs = SteadyNow();
  FTalkStartStamp = U.TimeStrings.DateTimeStamp();
  FNoReportLine.clear();
  U.Parameters.StoreInEEPROM = true;
  U.Parameters.Talk = true;
  U.Logging.AddToLog("** Talk On");
  U.Logging.AddToEventLog("Talk On");
  U.ParameterHandling.WriteParametersToEventLog();
  U.CompassPanel.ButtClearCompassClick();
}

void TMessages::StopTalking() {
  U.Parameters.Talk = false;
  FNoReportLine.clear();
  if (FUDP) {
    FUDP->CloseSocket();
    FUDP.reset();
  }
  U.Logging.AddToLog("** Talk Off");
  U.Logging.AddToEventLog("Talk Off");
}

void TMessages::SendAndReceiveMessage() {
  TProcessImage& I = U.Image;
  TFormMain& F = U.Form;
  // A log file that cannot be written must not stop the exchange: the command still goes out
  // on this tick, and the first error is raised once the tick's work is done.
  TDeferredErrors Deferred;
  if (U.TimeStrings.DayPassed()) Deferred.Try([this] { U.Logging.NewLogFileNames(); });
  if (!U.Parameters.Talk) return Deferred.RaiseFirst();

  // Cleared so that a tick with no datagram shows a length of 0 rather than the previous report's
  // length.
  I.InMessage[0] = 0;
  // Without a socket this is -1, so nothing is accepted; at most ReportSize bytes are asked for.
  const int Received = FUDP ? FUDP->RecvBufferEx(I.InMessage.data(), ReportSize, ReceiveTimeOutMs) : -1;
  const uint8_t Length = I.InMessage[0];
  F.TbxInMessageLength.Text = Fmt("%3d", Length);
  F.TbxInMessage.Text =
      BytesViewHex(std::string_view(reinterpret_cast<const char*>(I.InMessage.data()) + 1, Length), Length);
  if (Received >= 0) AcceptDatagram(Received, Deferred);
  // Runs on every talking tick, with or without a datagram, so that silence is noticed even when
  // nothing arrives.
  Deferred.Try([this] { ReportIgnored(); });
  Deferred.Try([this] { ReportSilence(); });

  Deferred.Try([this] { U.CommandMessage.PrepareOutMessage(); });
  F.TbxOutMessage.Text = BytesViewHex(I.OutMessage, static_cast<int32_t>(I.OutMessage.size()));
  F.TbxOutMessageLength.Text = Fmt("%3d", static_cast<int>(I.OutMessage.size()));
  // The command is sent even when an earlier step of this tick failed.
  if (FUDP) FUDP->SendString(I.OutMessage);
  ++I.OutCount;
  F.TbxOutMessageCount.Text = Fmt("%3d", I.OutCount);
  Deferred.RaiseFirst();
}

void TMessages::AcceptDatagram(int Received, TDeferredErrors& Deferred) {
  TProcessImage& I = U.Image;
  switch (ClassifyDatagram(Received, I.InMessage[0])) {
    case TDatagramKind::TooShort:
      ++Accounting.IgnoredTooShort;
      ++FIgnoredTooShort;
      return;
    case TDatagramKind::WrongFirstByte:
      ++Accounting.IgnoredWrongFirstByte;
      ++FIgnoredWrongFirstByte;
      return;
    case TDatagramKind::Report:
      break;
  }

  // HaveLast and Last are read before Judge, because Judge makes Number the last handled one while
  // LateReport needs the earlier value.
  const uint8_t Number = I.InMessage[ReportOffset::MessageNumber];
  const bool HadLast = FSequence.HaveLast();
  const uint8_t Last = FSequence.Last();
  switch (FSequence.Judge(Number)) {
    case TSequenceVerdict::Late:
      ++Accounting.Late;
      Deferred.Try([&] { LateReport(Number, Last); });
      return;
    case TSequenceVerdict::Restart:
      // The new count is current: no missed-message line for the jump to it.
      I.PrevMessageNumber = Number;
      Deferred.Try([&] { EventAndMemo(Fmt("Sequence restarted at nr= %3d", Number), true); });
      if (OnSequenceRestart) OnSequenceRestart();
      break;
    case TSequenceVerdict::Handle:
      // The first report since talking began sets the expectation: no missed-message line, no
      // missed reports, as for a restarted sequence.
      if (HadLast)
        Accounting.Missed += static_cast<uint8_t>(Number - I.PrevMessageNumber);
      else
        I.PrevMessageNumber = Number;
      break;
  }

  ++Accounting.Handled;
  Accounting.LastHandledMs = LocalClockMs(U.TimeStrings.Clock());
  Deferred.Try([&] { ReportHeard(Number); });
  // Read from the raw bytes before report handling, so the missed-pass counts are kept even when
  // handling fails.
  CountMissedPasses(LongWordAt(I.InMessage.data(), ReportOffset::Status));
  // A failure here is deferred, so InCount still counts the report.
  Deferred.Try(U.ProcessInMessage);
  ++I.InCount;
  U.Form.TbxInMessageCount.Text = Fmt("%3d", I.InCount);
}

void TMessages::LateReport(uint8_t Number, uint8_t Last) {
  const TParameterSet& P = U.Parameters;
  // The late line reaches the memo only while one of the memo's link figures is being shown; the
  // event log always gets it.
  const bool MemoShowsLink =
      P.MemoShowTDiffCenter_Mag || P.MemoShowTDiffCenter_Cap || P.MemoShowTDiffRim1_Mag || P.MemoShowADiffRim1_Mag;
  EventAndMemo(Fmt("Late Message nr= %3d last= %3d", Number, Last), MemoShowsLink);
}

void TMessages::CountMissedPasses(uint32_t Status) {
  if (Status & sbMissedCenter_Mag) ++Accounting.MissedCenter_Mag;
  if (Status & sbMissedCenter_Cap) ++Accounting.MissedCenter_Cap;
  if (Status & sbMissedRim1_Mag) ++Accounting.MissedRim1_Mag;
  if (Status & sbMissedRim2_Mag) ++Accounting.MissedRim2_Mag;
}

void TMessages::ReportIgnored() {
  // Counts build up until a line is written. For example, 5 too short and 2 wrong give "Ignored 7
  // datagrams: 5 too short, 2 wrong first byte", and both counters restart at zero. The first line
  // is not held back, because FIgnoredLineWritten starts false.
  const uint64_t Count = FIgnoredTooShort + FIgnoredWrongFirstByte;
  if (Count == 0) return;
  const int64_t Now = SteadyNow();
  if (FIgnoredLineWritten && Now - FIgnoredLineMs < IgnoredLineIntervalMs) return;
  const std::string Line = Fmt("Ignored %d datagrams: %d too short, %d wrong first byte", static_cast<int>(Count),
                               static_cast<int>(FIgnoredTooShort), static_cast<int>(FIgnoredWrongFirstByte));
  FIgnoredTooShort = FIgnoredWrongFirstByte = 0;
  FIgnoredLineMs = Now;
  FIgnoredLineWritten = true;
  EventAndMemo(Line, true);
}

int64_t TMessages::SteadyNow() const {
  return SteadyMs ? SteadyMs() : LocalClockMs(U.TimeStrings.Clock());
}

std::string TMessages::ControllerAddress() const {
  // Any colon marks an IPv6 address, which is bracketed so that the port stays separate.
  const bool V6 = ArduinoIP.find(':') != std::string::npos;
  return (V6 ? "[" + ArduinoIP + "]" : ArduinoIP) + ":" + Port;
}

void TMessages::ReportSilence() {
  // Before the first report, one "No report from" line is written per Talk once SilentLinkMs has
  // passed since talking began; a non-empty FNoReportLine blocks any repeat. After a report, one
  // "Link silent" line is written per silence, and FSilenceTold blocks repeats until ReportHeard
  // clears it.
  if (FHeardMs < 0) {
    if (!FNoReportLine.empty() || SteadyNow() - FTalkStartMs < SilentLinkMs) return;
    FNoReportLine = "No report from " + ControllerAddress() + " since " + FTalkStartStamp +
                    " (Talk on); likely causes: a wrong address, the controller off or unplugged, a firewall "
                    "blocking UDP port " +
                    Port;
    EventAndMemo(FNoReportLine, true);
    return;
  }
  if (FSilenceTold || SteadyNow() - FHeardMs < SilentLinkMs) return;
  FSilenceTold = true;
  EventAndMemo(Fmt("Link silent since %s (last report nr= %3d)", FHeardStamp.c_str(), FHeardNumber), true);
}

void TMessages::ReportHeard(uint8_t Number) {
  const int64_t Now = SteadyNow();
  // SilentMs, Told and FirstTold are taken before the state is overwritten. A last report at 10000
  // ms and this one at 85500 ms give "Link back after 75 s", since the division drops the
  // fraction.
  const int64_t SilentMs = Now - FHeardMs;
  const bool Told = FSilenceTold;
  const bool FirstTold = FHeardMs < 0 && !FNoReportLine.empty();
  FNoReportLine.clear();
  FHeardMs = Now;
  FHeardStamp = U.TimeStrings.DateTimeStamp();
  FHeardNumber = Number;
  FSilenceTold = false;
  if (Told) EventAndMemo(Fmt("Link back after %lld s", static_cast<long long>(SilentMs / 1000)), true);
  if (FirstTold)
    EventAndMemo("First report from " + ControllerAddress() +
                     Fmt(" after %lld s", static_cast<long long>((Now - FTalkStartMs) / 1000)),
                 true);
}

// On failure the memo still receives the line and the exception is passed on; on success the memo
// follows the log.
void TMessages::EventAndMemo(const std::string& Line, bool ToMemo) {
  try {
    U.Logging.AddToEventLog(Line);
  } catch (...) {
    if (ToMemo) U.Form.MemoAdd(Line);
    throw;
  }
  if (ToMemo) U.Form.MemoAdd(Line);
}

void TMessages::TimerSendTimer() {
  U.Form.TbxCurrentTime.Text = U.TimeStrings.MyTime_HMS();
  SendAndReceiveMessage();
}

void TMessages::CbxTalkChange() {
  // Both displays are reset before talking starts or stops, whichever way the box was changed.
  U.CompassPanel.Compass_Init();
  U.TimeDisplayPanel.TimeDisplay_Init();
  U.TimeDisplayPanel.TimeDisplayIsInitialized = true;
  if (U.Form.CbxTalk.Checked())
    StartTalking();
  else
    StopTalking();
}

void TMessages::ButtResetArduinoClick() {
  U.Parameters.ResetArduino = true;
}
