#include "serve/serve_status.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "snapshot_fixture.h"

namespace {

QJsonObject Parsed(const TServeSnapshot& S, int64_t Now = 50'000) {
  QJsonParseError Error;
  const QJsonDocument D = QJsonDocument::fromJson(FormatStatusJson(S, Now), &Error);
  EXPECT_EQ(Error.error, QJsonParseError::NoError) << Error.errorString().toStdString();
  return D.object();
}

// The data log's example record, as LogData writes it after the stamp.
constexpr const char* ExampleRecord =
    " ,     305, 1203, 2406,  310,  412, 21034, 20987, 2048, 3100, 42010, 41980, 2050,  812,  805,  9012,  9050, "
    "32010,    12,   231,    47,   153,   -88,    12,   -95, 215,  48, 10132, ";

TEST(SwingRecord, SplitsIntoTheColumnHeadersNames) {
  for (const std::string& Tail : {std::string(), std::string("ScreenShot,")}) {
    const auto Fields = SplitDataRecord(ExampleRecord + Tail);
    ASSERT_EQ(Fields.size(), 27u);
    const std::pair<std::string, std::string> Expected[] = {
        {"Status", "305"},   {"AHHC_C", "1203"}, {"WC_C", "412"},  {"TPC_C1", "21034"},
        {"TPR2_M", "32010"}, {"Minor", "12"},    {"Major", "231"}, {"Angle", "47"},
        {"QAngY", "-95"},    {"Temp", "215"},    {"Hygr", "48"},   {"Baro", "10132"},
    };
    for (const auto& E : Expected)
      EXPECT_NE(std::find(Fields.begin(), Fields.end(), E), Fields.end()) << E.first << " = " << E.second;
    EXPECT_EQ(Fields.front().first, "Status");
    EXPECT_EQ(Fields.back(), (std::pair<std::string, std::string>{"Baro", "10132"}));
  }
}

TEST(ServeStatus, MetricsRecordAndMemoInOneObject) {
  TServeSnapshot S = FullSnapshot();
  S.TakenStamp = "26-01-01_00:00:05~123";
  S.HaveRecord = true;
  S.LastRecord = {"26-01-01_00:00:04~ 17", SplitDataRecord(ExampleRecord)};
  for (int K = 0; K < 20; ++K) S.Memo.push_back("line " + std::to_string(K));
  const QJsonObject O = Parsed(S);

  EXPECT_EQ(O["console"].toString(), "Precessa v 2025-11-02");
  EXPECT_EQ(O["time"].toString(), "26-01-01_00:00:05~123");
  EXPECT_TRUE(O["talking"].toBool());
  const QJsonObject M = O["metrics"].toObject();
  EXPECT_EQ(M["precessa_swings_total"].toDouble(), 42);
  EXPECT_EQ(M["precessa_temperature_celsius"].toDouble(), -5.5);
  EXPECT_EQ(M["precessa_last_report_age_seconds"].toDouble(), 0.5);
  EXPECT_EQ(M["precessa_datagrams_total"].toObject()["ignored"].toDouble(), 9);
  EXPECT_EQ(M["precessa_missed_passes_total"].toObject()["rim1"].toDouble(), 17);
  EXPECT_EQ(M["precessa_precession_rate_degrees_per_hour"].toObject()["6h"].toDouble(), -11.85);

  const QJsonObject R = O["record"].toObject();
  EXPECT_EQ(R["time"].toString(), "26-01-01_00:00:04~ 17");
  const QJsonObject F = R["fields"].toObject();
  EXPECT_EQ(F.size(), 27);
  EXPECT_TRUE(F["Status"].isString());  // hexadecimal
  EXPECT_EQ(F["Status"].toString(), "305");
  EXPECT_EQ(F["QAmpY"].toDouble(), -88);
  EXPECT_EQ(F["Baro"].toDouble(), 10132);
  // The columns in the data log's order, for a reader that shows them as the log has them.
  const QJsonArray Columns = R["columns"].toArray();
  ASSERT_EQ(Columns.size(), 27);
  EXPECT_EQ(Columns.first().toString(), "Status");
  EXPECT_EQ(Columns[17].toString(), "Minor");
  EXPECT_EQ(Columns.last().toString(), "Baro");

  const QJsonArray Memo = O["memo"].toArray();
  ASSERT_EQ(Memo.size(), 20);
  EXPECT_EQ(Memo.first().toString(), "line 0");
  EXPECT_EQ(Memo.last().toString(), "line 19");
}

// Unknown figures are null, labelled families without samples empty objects, no record null.
TEST(ServeStatus, UnknownIsNull) {
  const QJsonObject O = Parsed(TServeSnapshot{});
  const QJsonObject M = O["metrics"].toObject();
  for (const char* Name : {"precessa_last_report_age_seconds", "precessa_period_seconds", "precessa_humidity_ratio",
                           "precessa_expected_rate_degrees_per_hour", "precessa_semi_major_axis_meters"})
    EXPECT_TRUE(M[Name].isNull()) << Name;
  EXPECT_TRUE(M["precessa_precession_rate_degrees_per_hour"].toObject().isEmpty());
  EXPECT_EQ(M["precessa_up"].toDouble(), 1);
  EXPECT_TRUE(O["record"].isNull());
  EXPECT_TRUE(O["memo"].toArray().isEmpty());
  EXPECT_TRUE(O["link"].toObject()["no_report"].isNull());
}

// The controller, and the link's line while no report has come since Talk went on.
TEST(ServeStatus, LinkNamesTheControllerAndItsSilence) {
  TServeSnapshot S;
  S.Talking = true;
  S.Controller = "127.0.0.1:9";
  S.NoReport = "No report from 127.0.0.1:9 since 26-01-01_00:00:00~000 (Talk on); likely causes: ...";
  const QJsonObject Link = Parsed(S)["link"].toObject();
  EXPECT_EQ(Link["controller"].toString(), "127.0.0.1:9");
  EXPECT_EQ(Link["no_report"].toString().toStdString(), S.NoReport);
}

// Each span: a published one with its verdict (beyond 3 sigma marked), a withheld one with
// "----", its reason and no figures.
TEST(ServeStatus, SpansCarryTheirVerdictOrWhyWithheld) {
  TServeSnapshot S = FullSnapshot();
  S.Precession.Spans[Span6h].Withheld = TWithheld::Filling;
  S.Precession.Spans[Span6h].FilledFraction = 0.456;
  S.Settling = true;
  const QJsonObject P = Parsed(S)["precession"].toObject();
  const QJsonObject Hour = P["1h"].toObject();
  EXPECT_TRUE(Hour["published"].toBool());
  EXPECT_DOUBLE_EQ(Hour["rate_deg_per_h"].toDouble(), -11.9);
  EXPECT_DOUBLE_EQ(Hour["expected_stderr_deg_per_h"].toDouble(), 0.004);
  EXPECT_DOUBLE_EQ(Hour["deviation_sigma"].toDouble(), -1.5);
  EXPECT_EQ(Hour["verdict"].toString(), "consistent with the law");
  EXPECT_EQ(P["since_talk"].toObject()["verdict"].toString(), "NOT consistent with the law");
  const QJsonObject Six = P["6h"].toObject();
  EXPECT_FALSE(Six["published"].toBool());
  EXPECT_EQ(Six["withheld"].toString(), "filling (45 %)");
  EXPECT_EQ(Six["verdict"].toString(), "----");
  // The ellipse's figures of each span, each under its own key: published ones as measured, none
  // of a withheld span.
  const struct {
    const char* Key;
    double Hour;
  } Figures[] = {
      {"rate_deg_per_h", -11.9},
      {"zero_ellipse_deg_per_h", -11.875},
      {"zero_ellipse_stderr_deg_per_h", 0.021},
      {"ellipse_slope_deg_per_h_per_mm", 2.25},
      {"ellipse_slope_stderr_deg_per_h_per_mm", 0.125},
      {"airy_slope_deg_per_h_per_mm", 1.75},
      {"minor_axis_mm", -0.042},
      {"minor_axis_stderr_mm", 0.004},
  };
  for (const auto& F : Figures) {
    SCOPED_TRACE(F.Key);
    EXPECT_DOUBLE_EQ(Hour[F.Key].toDouble(), F.Hour);
    EXPECT_TRUE(Six[F.Key].isNull());
  }
  EXPECT_TRUE(P["settling"].toBool());
  const QJsonObject M = Parsed(S)["metrics"].toObject();
  EXPECT_DOUBLE_EQ(M["precessa_amplitude_meters"].toDouble(), 0.17125);
  EXPECT_DOUBLE_EQ(M["precessa_amplitude_setpoint_meters"].toDouble(), 0.23);
}

// While the plane stands still "stall" says where, how long and on which minor axis, and every
// published span's verdict is "stalled" (the one beyond 3 sigma too); a withheld span stays "----".
// A turning plane has no stall, and its verdicts come back.
TEST(ServeStatus, AStallTakesThePlaceOfTheVerdicts) {
  TServeSnapshot S = StalledSnapshot();
  S.Precession.Spans[Span24h].Withheld = TWithheld::Settling;
  const QJsonObject P = Parsed(S)["precession"].toObject();
  const QJsonObject Stall = P["stall"].toObject();
  EXPECT_DOUBLE_EQ(Stall["azimuth_deg"].toDouble(), 101.5);
  EXPECT_DOUBLE_EQ(Stall["hours"].toDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Stall["minor_axis_mm"].toDouble(), 12.25);
  const struct {
    const char* Span;
    const char* Stalled;
    const char* Turning;
  } Verdicts[] = {
      {"1h", "stalled", "consistent with the law"},
      {"6h", "stalled", "consistent with the law"},
      {"24h", "----", "----"},
      {"since_talk", "stalled", "NOT consistent with the law"},
  };
  for (const auto& V : Verdicts) EXPECT_EQ(P[V.Span].toObject()["verdict"].toString(), V.Stalled) << V.Span;
  // The stalled span's figures are measured all the same.
  EXPECT_DOUBLE_EQ(P["since_talk"].toObject()["deviation_sigma"].toDouble(), 4.0);

  // A stall whose ellipse was not known: its minor axis is null, not a number made up.
  S.Precession.StallMinorAxisMm = UnknownFigure;
  const QJsonObject Unknown = Parsed(S)["precession"].toObject()["stall"].toObject();
  EXPECT_TRUE(Unknown["minor_axis_mm"].isNull());
  EXPECT_DOUBLE_EQ(Unknown["hours"].toDouble(), 1.5);

  S.Precession.Stalled = false;
  const QJsonObject Turning = Parsed(S)["precession"].toObject();
  EXPECT_TRUE(Turning.contains("stall"));
  EXPECT_TRUE(Turning["stall"].isNull());
  for (const auto& V : Verdicts) EXPECT_EQ(Turning[V.Span].toObject()["verdict"].toString(), V.Turning) << V.Span;
}

// Whatever bytes a memo line holds, the answer stays valid JSON.
TEST(ServeStatus, OddMemoBytesStayValidJson) {
  TServeSnapshot S;
  S.Memo = {"quote \" backslash \\ tab \t", std::string("bytes \xff\xfe\x01 end"), "</script><b>"};
  const QJsonArray Memo = Parsed(S)["memo"].toArray();
  ASSERT_EQ(Memo.size(), 3);
  EXPECT_EQ(Memo[0].toString(), "quote \" backslash \\ tab \t");
  EXPECT_TRUE(Memo[1].toString().startsWith("bytes "));
  EXPECT_EQ(Memo[2].toString(), "</script><b>");
}

}  // namespace
