#pragma once
// The console program itself, started with --serve on a free loopback port and a data folder of
// its own, offscreen; stopped when the test is done.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

class TConsoleProcess {
 public:
  // Arguments besides --serve and --data-dir. With Detectors the parameter file times the drive
  // from the capacitive centre pass, so the console records swings against the simulator.
  // Arguments after these take their place (a second --serve wins).
  TConsoleProcess(const QStringList& Arguments, bool Detectors) {
    std::filesystem::create_directories(Dir.Str() + "LogFiles");
    if (Detectors) {
      std::ofstream F(Dir.Str() + "LogFiles/Parameters.txt");
      F << "2\n650\n40\n800\n200\nFALSE\nTRUE\n40000\n45000\n14200\n22000\n0\n8500\n10000\n30000\n35000\n0\n230\n150\n"
           " 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n 1.0000000000000000E-001\n"
           "320\n";
    }
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    FProcess.setProcessEnvironment(Env);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(PRECESSA_PROGRAM,
                   QStringList{"--serve", "0", "--data-dir", QString::fromStdString(Dir.Str())} + Arguments);
    // The console tells where it serves on its first line.
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Port == 0 && std::chrono::steady_clock::now() < Until && FProcess.state() != QProcess::NotRunning) {
      if (!FProcess.canReadLine()) FProcess.waitForReadyRead(200);
      FErrors += FProcess.readAllStandardError().toStdString();
      if (FErrors.find("cannot serve") != std::string::npos) break;
      while (FProcess.canReadLine()) {
        const std::string Line = FProcess.readLine().toStdString();
        for (const std::string Prefix : {"Serving http://127.0.0.1:", "Serving https://127.0.0.1:"})
          if (Line.rfind(Prefix, 0) == 0) Port = static_cast<uint16_t>(std::stoi(Line.substr(Prefix.size())));
      }
    }
  }
  ~TConsoleProcess() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }
  TConsoleProcess(const TConsoleProcess&) = delete;
  TConsoleProcess& operator=(const TConsoleProcess&) = delete;

  bool Running() { return FProcess.state() == QProcess::Running; }
  int64_t Pid() const { return FProcess.processId(); }
  // What the console said on stderr so far.
  std::string Errors() { return FErrors += FProcess.readAllStandardError().toStdString(); }

  TTempDir Dir;
  uint16_t Port = 0;

 private:
  QProcess FProcess;
  std::string FErrors;
};

// A free TCP port of 127.0.0.1 for a program that wants one named.
inline uint16_t FreeLoopbackPort() {
  const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A);
  socklen_t Len = sizeof A;
  ::getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Len);
  ::close(Fd);
  return ntohs(A.sin_port);
}
