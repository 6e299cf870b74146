#pragma once
// A whole console without a screen: a fresh data directory, a clock the test moves, the drawing
// surface on an offscreen image, real loopback sockets, and a peer on 127.0.0.1 that the test
// plays as the bob controller.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "link/report_decoding.h"
#include "logging/u_numstrings.h"
#include "model/form_layout.h"
#include "support/controller_peer.h"
#include "support/report_builder.h"
#include "support/temp_dir.h"

// The application object the widgets and the text on the drawing surface need.
inline void EnsureApplication() {
  static int Argc = 1;
  static char Name[] = "test_console";
  static char* Argv[] = {Name, nullptr};
  static QApplication* const App = QApplication::instance() ? nullptr : new QApplication(Argc, Argv);
  static_cast<void>(App);
}

struct TConsoleRig {
  // An error reported by the console fails the test, unless the test expects it and says so.
  TConsoleRig() {
    EnsureApplication();
    Console.OnError = [](const std::string& Message) { ADD_FAILURE() << "console error: " << Message; };
  }

  // The start-up against the peer.
  void Start() { Console.FormCreate(Dir.Str(), "127.0.0.1", Peer.Port()); }
  void Tick() {
    Console.Dispatch([this] { Console.Form().TimerSend.Tick(); });
  }
  void TalkOn() {
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }
  void TalkOff() {
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(false); });
  }
  std::string LogDir() const { return Dir.Str() + "LogFiles/"; }
  // Texts of the event log's lines (after the stamp and ": ").
  std::vector<std::string> Events() const {
    std::vector<std::string> Texts;
    for (const std::string& L : ReadLines(Console.Logging().EventLogFileName)) Texts.push_back(L.substr(23));
    return Texts;
  }
  // Texts of the data log's lines (after the stamp).
  std::vector<std::string> DataLines() const {
    std::vector<std::string> Texts;
    for (const std::string& L : ReadLines(Console.Logging().LogFileName)) Texts.push_back(L.substr(21));
    return Texts;
  }

  TTempDir Dir;
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  std::unique_ptr<TQtCanvas> CanvasOwner = [] {
    EnsureApplication();
    return std::make_unique<TQtCanvas>(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  }();
  TQtCanvas& Canvas = *CanvasOwner;
  TPosixUdpPortFactory Ports;
  TControllerPeer Peer;
  TConsole Console{Canvas, Clock, Ports};
};

// The command word of a command message.
inline uint32_t CommandWord(const std::string& Message) {
  uint32_t W = 0;
  for (int K = 0; K < 4 && K < static_cast<int>(Message.size()); ++K)
    W |= static_cast<uint32_t>(static_cast<uint8_t>(Message[K])) << (8 * K);
  return W;
}

inline constexpr uint32_t StoreInEEPROMBit = 1u << 28;
inline constexpr uint32_t ResetArduinoBit = 1u << 31;
inline constexpr uint32_t ForceResyncBit = 1u << 3;
