#pragma once
// The parameter block of the event log: 31 lines from "Changed Settings" to a row of asterisks,
// written after every change, the defaults, every file read and every start of talking.

#include <string>
#include <vector>

#include "model/parameter_set.h"
#include "model/process_image.h"

std::vector<std::string> ParameterListing(const TParameterSet& Parameters, const TProcessImage& Image);
