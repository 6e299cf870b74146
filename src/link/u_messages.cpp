#include "link/u_messages.h"

#include <string_view>

#include "logging/text_format.h"
#include "logging/u_numstrings.h"
#include "model/deferred_errors.h"

void TMessages::OpenSocket() {
  // The socket it replaces is closed and released first.
  if (FUDP) FUDP->CloseSocket();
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
  U.Parameters.StoreInEEPROM = true;
  U.Parameters.Talk = true;
  U.Logging.AddToLog("** Talk On");
  U.Logging.AddToEventLog("Talk On");
  U.ParameterHandling.WriteParametersToEventLog();
  U.CompassPanel.ButtClearCompassClick();
}

void TMessages::StopTalking() {
  U.Parameters.Talk = false;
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

  I.InMessage[0] = 0;
  const int Received = FUDP ? FUDP->RecvBufferEx(I.InMessage.data(), ReportSize, ReceiveTimeOutMs) : -1;
  const uint8_t Length = I.InMessage[0];
  F.TbxInMessageLength.Text = Fmt("%3d", Length);
  F.TbxInMessage.Text =
      BytesViewHex(std::string_view(reinterpret_cast<const char*>(I.InMessage.data()) + 1, Length), Length);
  // A shorter datagram would leave the previous report's bytes in the buffer behind it.
  if (Length == InMessageSize && Received == ReportSize) {
    Deferred.Try(U.ProcessInMessage);
    ++I.InCount;
    F.TbxInMessageCount.Text = Fmt("%3d", I.InCount);
  }

  Deferred.Try([this] { U.CommandMessage.PrepareOutMessage(); });
  F.TbxOutMessage.Text = BytesViewHex(I.OutMessage, static_cast<int32_t>(I.OutMessage.size()));
  F.TbxOutMessageLength.Text = Fmt("%3d", static_cast<int>(I.OutMessage.size()));
  if (FUDP) FUDP->SendString(I.OutMessage);
  ++I.OutCount;
  F.TbxOutMessageCount.Text = Fmt("%3d", I.OutCount);
  Deferred.RaiseFirst();
}

void TMessages::TimerSendTimer() {
  U.Form.TbxCurrentTime.Text = U.TimeStrings.MyTime_HMS();
  SendAndReceiveMessage();
}

void TMessages::CbxTalkChange() {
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
