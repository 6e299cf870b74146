#pragma once
// The section "The twin" of the report's page: the fitted values with their errors and sources
// ("----" and the reason where missing), the note, and the replay: the twin's swing-plane angle
// and minor axis drawn over the measured ones, the half hours' rates side by side, and the verdict.

#include <string>

#include "report/report_figures.h"
#include "report/twin_replay.h"
#include "sim/twin_file.h"

std::string TwinHtml(const TTwin& Twin, const TTwinReplay& Replay, const TReportInput& Input,
                     const TReportFigures& Figures);
