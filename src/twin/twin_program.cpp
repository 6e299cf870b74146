/*
 * Runs precessa-twin once its options are parsed: reads the twin file, builds the baseline's run
 * options from it, derives the trial by applying the changes, runs one or both simulations with a
 * shared progress line, judges each run, prints the verdicts and writes the page. The verdicts
 * reach Out before the page is written, so a page that cannot be written still leaves them printed
 * and the run returns TwinCannotWrite.
 */
#include "twin/twin_program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/progress_bar.h"
#include "sim/twin_file.h"
#include "twin/twin_page.h"
#include "twin/twin_progress.h"
#include "twin/twin_summary.h"

namespace {

const char* const Program = "precessa-twin";

std::string Joined(const std::vector<std::string>& Names) {
  std::string Text;
  for (const std::string& N : Names) Text += (Text.empty() ? "" : ", ") + N;
  return Text;
}

// Writes the page beside its place and renames it there; the reason when it cannot.
bool WritePage(const std::string& Dir, const std::string& Html, std::string& Error) {
  // Writing to .index.html.new and then renaming it over index.html keeps the old page whole until
  // the new one is complete; on any failure the draft is removed.
  const std::filesystem::path Folder(Dir);
  const std::filesystem::path Page = Folder / "index.html";
  const std::filesystem::path Draft = Folder / ".index.html.new";
  std::error_code Ec;
  std::filesystem::create_directories(Folder, Ec);
  if (Ec) {
    Error = "cannot make the folder " + Dir + ": " + Ec.message();
    return false;
  }
  {
    std::ofstream File(Draft, std::ios::binary | std::ios::trunc);
    if (File) File.write(Html.data(), static_cast<std::streamsize>(Html.size()));
    if (File) File.flush();
    if (!File) {
      // errno is saved before remove can change it, and a zero errno is reported as EIO so the
      // message always has a reason.
      const int Errno = errno;
      std::filesystem::remove(Draft, Ec);
      Error = "cannot write " + Page.string() + ": " + std::strerror(Errno ? Errno : EIO);
      return false;
    }
  }
  std::filesystem::rename(Draft, Page, Ec);
  if (Ec) {
    std::error_code Ignored;
    std::filesystem::remove(Draft, Ignored);
    Error = "cannot write " + Page.string() + ": " + Ec.message();
    return false;
  }
  return true;
}

}  // namespace

int RunTwinProgram(const TTwinOptions& Options, std::FILE* Out, std::FILE* Err) {
  TTwin Twin;
  std::string Error;
  if (!ReadTwinFile(Options.TwinPath, Twin, Error)) {
    std::fprintf(Err, "%s: %s\n", Program, Error.c_str());
    return TwinBadInput;
  }
  std::vector<std::string> Ideal;
  TTwinRunOptions Baseline;
  Baseline.Controller = TwinControllerOptions(Twin, &Ideal);
  Baseline.Drive = Twin.Drive;
  Baseline.Hours = Options.Hours;
  // The twin's own note replaces the generated list of ideal values when it has one.
  if (!Ideal.empty())
    std::fprintf(Err, "%s\n",
                 Twin.Note.empty() ? ("taken as ideal (not in " + Options.TwinPath + "): " + Joined(Ideal)).c_str()
                                   : Twin.Note.c_str());
  if (!Twin.Defaulted.empty())
    std::fprintf(Err, "%s: %s lacks %s: the controller's factory settings stand in\n", Program,
                 Options.TwinPath.c_str(), Joined(Twin.Defaulted).c_str());

  const bool Same = Options.Changes.empty();
  TTwinRunOptions Trial = TrialOf(Baseline, Options.Changes);
  // The start-before-stop rule is checked only when a change moved the pulse, so a twin file whose
  // own start is at or past its stop still runs unchanged.
  const bool PulseMoved =
      Trial.Drive.TDrive_Start != Baseline.Drive.TDrive_Start || Trial.Drive.TDrive_Stop != Baseline.Drive.TDrive_Stop;
  if (PulseMoved && Trial.Drive.TDrive_Start >= Trial.Drive.TDrive_Stop) {
    std::fprintf(Err, "%s: the drive pulse would start at %u ticks, not before its stop at %u ticks\n", Program,
                 Trial.Drive.TDrive_Start, Trial.Drive.TDrive_Stop);
    return TwinBadInput;
  }
  const std::string TrialName = Same ? "with no change" : "with " + ChangesText(Options.Changes);
  if (Same) std::fprintf(Err, "%s: no change given: the trial is the baseline, run once\n", Program);

  TTwinProgress Progress(Err, IsTerminal(Err));
  // Both labels are eight characters ("trial" is padded), so the two runs' bars start in the same
  // column.
  Baseline.Progress = [&Progress](double Done) { Progress.Show("baseline", Done); };
  const std::vector<TTwinSample> BaselineSamples = RunTwin(Baseline);
  std::vector<TTwinSample> TrialSamples;
  if (!Same) {
    Trial.Progress = [&Progress](double Done) { Progress.Show("trial   ", Done); };
    TrialSamples = RunTwin(Trial);
  }
  Progress.Finish();

  const TTwinVerdict BaselineVerdict = JudgeTwinRun(BaselineSamples, Baseline.Controller.Pendulum.PeriodSeconds,
                                                    Baseline.Controller.Pendulum.LatitudeDeg);
  // With no change the trial's verdict is a copy of the baseline's, and the trial run is never
  // simulated.
  const TTwinVerdict TrialVerdict =
      Same ? BaselineVerdict
           : JudgeTwinRun(TrialSamples, Trial.Controller.Pendulum.PeriodSeconds, Trial.Controller.Pendulum.LatitudeDeg);

  if (Options.Json) {
    std::fputs(TwinSummaryJson(BaselineVerdict, TrialVerdict).c_str(), Out);
  } else {
    std::fprintf(Out, "baseline: %s\n", VerdictText(BaselineVerdict).c_str());
    std::fprintf(Out, "%s: %s\n", TrialName.c_str(), VerdictText(TrialVerdict).c_str());
  }
  std::fflush(Out);

  TTwinPage Page;
  Page.TwinPath = Options.TwinPath;
  Page.Twin = &Twin;
  Page.Ideal = Ideal;
  Page.Hours = Options.Hours;
  Page.Baseline = {"baseline", &BaselineSamples, &BaselineVerdict};
  // With no change the trial points at the baseline's samples; TrialSamples stays empty.
  Page.Trial = {TrialName, Same ? &BaselineSamples : &TrialSamples, &TrialVerdict};
  Page.TrialIsBaseline = Same;
  if (!WritePage(Options.OutDir, TwinPageHtml(Page), Error)) {
    std::fprintf(Err, "%s: %s\n", Program, Error.c_str());
    return TwinCannotWrite;
  }
  return TwinDone;
}
