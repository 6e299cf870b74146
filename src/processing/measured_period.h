#pragma once
// The pendulum's period as the controller measured it at the last swing.

#include <cstdint>

#include "model/process_image.h"

// The period in ticks from the synchronising detector's period, else from either centre
// detector's; 0 when none lies within 0.5 to 60 s at TicksPerSecond.
uint32_t MeasuredPeriodTicks(const TProcessImage& Image, double TicksPerSecond);
