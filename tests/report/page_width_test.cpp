// The report's page on a desktop screen 1280 px wide and on a phone 390 px wide, laid out by a
// headless Chromium: the page never scrolls sideways, each table wraps to fit or scrolls inside
// its own box, and on the desktop every table fits whole (the precession table's verdict too).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "analysis/precession_laws.h"
#include "logging/swing_row.h"
#include "raw_log.h"
#include "report_rig.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;

// Appended to the page: once laid out, it tells the page holding it the document's width and
// the room the window gives it, and for each table its width, the width of the box it sits in
// and whether that box scrolls by itself.
constexpr const char* LayoutProbe = R"(<script>
window.addEventListener("load", function () {
  var Doc = document.documentElement, Tables = [];
  document.querySelectorAll("table").forEach(function (T) {
    var Box = T.parentElement;
    Tables.push({name: T.className || T.id, width: T.scrollWidth, box: Box.clientWidth,
                 scrolls: getComputedStyle(Box).overflowX == "auto" && Box.clientWidth <= Doc.clientWidth});
  });
  parent.postMessage(JSON.stringify({scroll_width: Doc.scrollWidth, client_width: Doc.clientWidth,
                                     inner_width: window.innerWidth, tables: Tables}), "*");
});
</script>
)";

// A page laid out in a frame of a screen's width and height.
struct TScreen {
  fs::path Page;
  int Width, Height;
};

// The pages laid out side by side in frames (a headless Chromium window is at least 500 px wide,
// a frame may be narrower) by one Chromium, and for each what LayoutProbe found there; null for
// a page Chromium gave nothing of.
std::vector<nlohmann::json> LayOut(const std::vector<TScreen>& Screens) {
  TTempDir Dir;
  std::string Frames;
  int Width = 0, Height = 0;
  for (size_t K = 0; K < Screens.size(); ++K) {
    std::string Text = ReadFile(Screens[K].Page);
    const size_t End = Text.rfind("</body>");
    if (End != std::string::npos) Text.insert(End, LayoutProbe);
    const std::string Name = "page-" + std::to_string(K) + ".html";
    std::ofstream(Dir.Path() / Name, std::ios::binary) << Text;
    Frames += "<iframe src=\"" + Name + "\" style=\"width: " + std::to_string(Screens[K].Width) +
              "px; height: " + std::to_string(Screens[K].Height) + "px\"></iframe>\n";
    Width += Screens[K].Width;
    Height = std::max(Height, Screens[K].Height);
  }
  std::ofstream(Dir.Path() / "screens.html")
      << "<!DOCTYPE html>\n<html><head><style>body { margin: 0; white-space: nowrap; } iframe { border: 0; "
         "vertical-align: top; }</style></head><body>\n"
      << Frames
      << "<script>window.addEventListener(\"message\", function (M) {\n"
         "  var Frames = document.querySelectorAll(\"iframe\");\n"
         "  for (var K = 0; K < Frames.length; ++K) if (Frames[K].contentWindow === M.source) {\n"
         "    var P = document.createElement(\"pre\"); P.id = \"layout-\" + K; P.textContent = M.data;\n"
         "    document.body.appendChild(P); }\n"
         "});</script></body></html>\n";
  const std::string Command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --user-data-dir='" +
      (Dir.Path() / "profile").string() + "' --window-size=" + std::to_string(Width) + "," + std::to_string(Height) +
      " --virtual-time-budget=5000 --dump-dom 'file://" + (Dir.Path() / "screens.html").string() + "' 2>/dev/null";
  std::string Dom;
  if (std::FILE* Pipe = ::popen(Command.c_str(), "r")) {
    char Buffer[4096];
    size_t Got = 0;
    while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Dom.append(Buffer, Got);
    ::pclose(Pipe);
  }
  std::vector<nlohmann::json> Layouts;
  for (size_t K = 0; K < Screens.size(); ++K) {
    const std::string Open = "<pre id=\"layout-" + std::to_string(K) + "\">";
    const size_t From = Dom.find(Open), To = Dom.find("</pre>", From);
    Layouts.push_back(
        From == std::string::npos || To == std::string::npos
            ? nlohmann::json(nullptr)
            : nlohmann::json::parse(Dom.substr(From + Open.size(), To - From - Open.size()), nullptr, false));
  }
  return Layouts;
}

// Logs of Days days from 2026-03-10 00:00 in a folder with a long name, one data log a day with
// its precise rows (the plane's angle to 0.001°, so that the figures take many digits), and a
// copy of the first under a long name of its own with a line that is no record (so that the
// page lists copies and bad lines by their long paths). The plane turns 0.2 % faster than
// Foucault's law has it at 50°N, so that long runs are called off the law in their widest cells,
// and stands still for two hours from 06:00 on the first day: a stall.
struct TLogsOfDays {
  explicit TLogsOfDays(int Count) : Days(Count) {
    Folder = Dir.Path() / "a-pendulum-hall-with-a-rather-long-folder-name" / "LogFiles";
    fs::create_directories(Folder);
    const double Rate = FoucaultRateDegPerHour(50) * 1.002;
    TSwingRow Row;
    Row.SemiMajorMm = 230;
    Row.PeriodS = 4;
    Row.AmplitudeMm = 229.5;
    Row.AmplitudeSource = TAmplitudeSource::Rim;
    Row.TemperatureC = 21.5;
    Row.HumidityPct = 48;
    Row.PressureHPa = 1013.2;
    for (int D = 0; D < Days; ++D) {
      std::string Log = RawHeader(RawStamp(D * 86400.0));
      std::string Rows = std::string(SwingRowHeader) + "\n";
      for (int K = 1; K < 21600; ++K) {
        const double T = D * 86400.0 + 4.0 * K;
        const double Turning = T < 6 * 3600.0 ? T : T < 8 * 3600.0 ? 6 * 3600.0 : T - 2 * 3600.0;
        const double Angle = 40 + Rate * Turning / 3600;
        Row.SemiMinorMm = 2 * std::sin(T / 5000);
        Log += RawRecord(RawStamp(T), Angle, static_cast<int>(std::lround(Row.SemiMinorMm)));
        Row.RealTimeMs = 1773100800000 + static_cast<int64_t>(T * 1000);  // from 2026-03-10T00:00Z
        Row.AngleDeg = std::fmod(std::fmod(Angle, 180.0) + 180.0, 180.0);
        Row.Settling = D == 0 && K < 66;
        AppendSwingRow(Row, Rows);
        Rows += '\n';
      }
      std::ofstream(Folder / ("26-03-" + std::to_string(10 + D) + "_0000.csv")) << Rows;
      std::ofstream(Folder / ("26-03-" + std::to_string(10 + D) + "_0000.log")) << Log;
      if (D == 0)
        std::ofstream(Folder / "26-03-10_0000-copied-from-the-console-computer-by-hand.log")
            << Log << "26-03-10_23:59:59~999 , a line cut short\n";
    }
  }
  int Days;
  TTimeZoneForTest Utc{"UTC"};
  TTempDir Dir;
  fs::path Folder;
};

TEST(PageWidth, TablesFitADesktopAndScrollInTheirBoxesOnAPhone) {
  const TLogsOfDays Day(1), Days(2);
  TTempDir Out;
  std::vector<TScreen> Screens;
  for (const TLogsOfDays* Logs : {&Day, &Days}) {
    const fs::path Folder = Out.Path() / std::to_string(Logs->Days);
    const TReportResult R = RunReportWith({"--latitude", "50", Logs->Folder.string()}, Folder);
    ASSERT_EQ(R.Status, 0) << R.Err;
    const std::string Page = R.File("report.html");
    // The tables of every part: the hours, the stall, the copy and the bad line; over days, the
    // widest cells, of days off the law by many sigma.
    for (const char* Part : {"id=\"hours\"", "<table class=\"stalls\">", "id=\"duplicates\"", "id=\"bad-lines\""})
      ASSERT_NE(Page.find(Part), std::string::npos) << Part;
    if (Logs == &Days) {
      ASSERT_NE(Page.find("off the law</strong> (beyond 3 sigma)"), std::string::npos);
    }
    for (const auto& [Width, Height] : {std::pair{1280, 900}, std::pair{390, 844}})
      Screens.push_back({Folder / "report.html", Width, Height});
  }
  const std::vector<nlohmann::json> Layouts = LayOut(Screens);
  for (size_t K = 0; K < Screens.size(); ++K) {
    const TScreen& S = Screens[K];
    SCOPED_TRACE(S.Page.parent_path().filename().string() + " day(s) at " + std::to_string(S.Width) + " px");
    const nlohmann::json& L = Layouts[K];
    ASSERT_TRUE(L.is_object()) << "chromium laid out nothing";
    EXPECT_EQ(L["inner_width"], S.Width);
    EXPECT_LE(L["scroll_width"].get<int>(), L["client_width"].get<int>()) << "the page scrolls sideways";
    ASSERT_GE(L["tables"].size(), 7u);
    for (const nlohmann::json& T : L["tables"]) {
      const bool Fits = T["width"].get<int>() <= T["box"].get<int>();
      if (S.Width >= 1280)
        EXPECT_TRUE(Fits) << T.dump();
      else
        EXPECT_TRUE(Fits || T["scrolls"].get<bool>()) << T.dump();
    }
  }
}

}  // namespace
