#pragma once
// Runs Debian's promtool on a file or on text, for the exposition and the deployment files.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

struct TToolResult {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr together
};

inline TToolResult RunTool(const QString& Program, const QStringList& Arguments, const std::string& Input = {},
                           const QString& WorkingDirectory = {}, int TimeoutMs = 60000) {
  QProcess P;
  P.setProcessChannelMode(QProcess::MergedChannels);
  if (!WorkingDirectory.isEmpty()) P.setWorkingDirectory(WorkingDirectory);
  P.start(Program, Arguments);
  TToolResult R;
  if (!P.waitForStarted(10000)) {
    R.Output = Program.toStdString() + " did not start";
    return R;
  }
  P.write(Input.data(), static_cast<qint64>(Input.size()));
  P.closeWriteChannel();
  if (!P.waitForFinished(TimeoutMs)) {
    P.kill();
    P.waitForFinished();
    R.Output = Program.toStdString() + " did not finish";
    return R;
  }
  R.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  R.Output = P.readAll().toStdString();
  return R;
}
