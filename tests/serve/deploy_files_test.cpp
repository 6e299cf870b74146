// The files of deploy/ against Prometheus's own tools and against the metrics the console serves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <set>
#include <string>

#include "promtool.h"
#include "serve/serve_metrics.h"
#include "snapshot_fixture.h"

namespace {

const QString Prometheus = QString(PRECESSA_SOURCE_DIR) + "/deploy/prometheus";
const QString Dashboard = QString(PRECESSA_SOURCE_DIR) + "/deploy/grafana/precessa-dashboard.json";

std::string FileText(const QString& Path) {
  QFile F(Path);
  F.open(QIODevice::ReadOnly);
  return F.readAll().toStdString();
}

// The precessa_* names an expression or file uses (a counter's rate uses the counter).
std::set<std::string> MetricNames(const std::string& Text) {
  std::set<std::string> Names;
  const QRegularExpression Name(R"(\bprecessa_[a-z0-9_]+)");
  for (auto It = Name.globalMatch(QString::fromStdString(Text)); It.hasNext();)
    Names.insert(It.next().captured(0).toStdString());
  return Names;
}

std::set<std::string> ServedNames() {
  std::set<std::string> Names;
  for (const TMetricFamily& F : ServeMetrics(FullSnapshot(), 50'000)) Names.insert(F.Name);
  return Names;
}

TEST(DeployFiles, PromtoolAcceptsTheConfigurationAndTheRules) {
  const struct {
    QStringList Arguments;
  } Runs[] = {
      {{"check", "config", "prometheus.yml"}},
      {{"check", "rules", "precessa-rules.yml"}},
      {{"test", "rules", "precessa-rules.test.yml"}},
  };
  for (const auto& R : Runs) {
    const TToolResult Result = RunTool("promtool", R.Arguments, {}, Prometheus);
    EXPECT_EQ(Result.ExitCode, 0) << R.Arguments.join(' ').toStdString() << "\n" << Result.Output;
    EXPECT_THAT(Result.Output, ::testing::Not(::testing::HasSubstr("FAILED")));
  }
}

// Every metric the rules and the dashboard ask for is one the console serves, so a renamed metric
// cannot silently leave an alert or a panel empty.
TEST(DeployFiles, AskOnlyForMetricsTheConsoleServes) {
  const std::set<std::string> Served = ServedNames();
  for (const QString& File : {Prometheus + "/precessa-rules.yml", Dashboard}) {
    const std::set<std::string> Used = MetricNames(FileText(File));
    EXPECT_FALSE(Used.empty()) << File.toStdString();
    for (const std::string& Name : Used) EXPECT_TRUE(Served.count(Name)) << File.toStdString() << ": " << Name;
  }
}

// The dashboard is valid JSON with a console variable, and every query of every panel keeps to
// the consoles chosen in it.
TEST(DeployFiles, DashboardFollowsTheInstanceVariable) {
  QJsonParseError Error;
  const QJsonDocument D = QJsonDocument::fromJson(QByteArray::fromStdString(FileText(Dashboard)), &Error);
  ASSERT_EQ(Error.error, QJsonParseError::NoError) << Error.errorString().toStdString();
  bool HaveInstance = false;
  for (const QJsonValue V : D["templating"]["list"].toArray()) {
    if (V["name"].toString() != "instance") continue;
    HaveInstance = true;
    EXPECT_TRUE(V["multi"].toBool());
    EXPECT_TRUE(V["includeAll"].toBool());
    EXPECT_THAT(V["definition"].toString().toStdString(), ::testing::HasSubstr("precessa_up"));
  }
  EXPECT_TRUE(HaveInstance);
  const QJsonArray Panels = D["panels"].toArray();
  std::set<std::string> Shown;
  for (const QJsonValue P : Panels)
    for (const QJsonValue T : P["targets"].toArray()) {
      const std::string Expr = T["expr"].toString().toStdString();
      EXPECT_THAT(Expr, ::testing::HasSubstr("instance=~\"$instance\"")) << P["title"].toString().toStdString();
      for (const std::string& Name : MetricNames(Expr)) Shown.insert(Name);
    }
  // Every metric the console serves is shown somewhere.
  for (const std::string& Name : ServedNames())
    if (Name != "precessa_up") {
      EXPECT_TRUE(Shown.count(Name)) << Name;
    }
}

}  // namespace
