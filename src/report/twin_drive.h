#pragma once
// The twin's damping and drive (see report_twin.h): the damping time and the drive's gain from
// the amplitude's response to the current, else the damping time from the ellipse's decay; the
// ellipse's damping and a ring beyond the air's share; the push per step of current. Needs the
// latitude, the period, the amplitude and the share of maximal current already fitted in Twin.

#include "report/drive_log.h"
#include "report/drive_parameters.h"
#include "report/report_suspension.h"
#include "sim/twin_file.h"

void FitTwinDrive(const TReportInput& Input, const TReportSuspension& Suspension, const TDriveLog& Drive,
                  const TDriveParameters& Parameters, TTwin& Twin);
