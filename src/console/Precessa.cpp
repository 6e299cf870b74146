// Precessa: the operator console of a Foucault pendulum.

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console_options.h"
#include "console/qt/main_window.h"
#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "logging/clock.h"
#include "model/form_layout.h"

int main(int argc, char** argv) {
  std::vector<std::string> Arguments(argv + 1, argv + argc);
  const TParsedOptions Parsed = ParseConsoleOptions(Arguments);
  const std::string Program = argc > 0 ? argv[0] : "precessa";
  if (!Parsed.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", Program.c_str(), Parsed.Error.c_str(), ConsoleUsage(Program).c_str());
    return 2;
  }
  const TConsoleOptions& Options = Parsed.Options;
  if (Options.ShowHelp) {
    std::fputs(ConsoleUsage(Program).c_str(), stdout);
    return 0;
  }
  if (Options.ShowVersion) {
    std::printf("%s%s\n", Title, VersionString);
    return 0;
  }

  QApplication App(argc, argv);
  // The application object hands the C library the desktop's locale; numbers keep ".".
  std::setlocale(LC_NUMERIC, "C");

  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TSystemClock Clock;
  TPosixUdpPortFactory Ports;
  TConsole Console(Canvas, Clock, Ports);
  TMainWindow Window(Console, Canvas);

  const std::string DataDir =
      Options.DataDir.empty() ? QCoreApplication::applicationDirPath().toStdString() : Options.DataDir;
  Console.FormCreate(DataDir, Options.ControllerHost, Options.ControllerPort);
  Window.SyncAll();
  Window.show();
  Window.StartTimers();

  if (Options.Talk)
    QTimer::singleShot(0, &Window, [&] { Window.Dispatch([&] { Console.Form.CbxTalk.SetChecked(true); }); });
  if (Options.QuitAfterSeconds >= 0)
    QTimer::singleShot(static_cast<int>(Options.QuitAfterSeconds * 1000.0), &Window, [&] { Window.close(); });
  return App.exec();
}
