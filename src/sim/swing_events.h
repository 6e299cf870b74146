#pragma once
// The moments the controller's sensors care about, found between two integration steps: the
// centre pass (closest approach to the rest point) and the crossings of the rim coil's radius.
// Times are interpolated inside the step.

#include <array>
#include <cstddef>

#include "sim/sim_vector.h"

enum class TSwingEventKind { CenterPass, RimOutward, RimInward };

struct TSwingEvent {
  TSwingEventKind Kind = TSwingEventKind::CenterPass;
  double Time = 0;            // ticks
  double XMm = 0, YMm = 0;    // horizontal position at the event
  double SpeedMmS = 0;        // horizontal speed
  double RadialSpeedMmS = 0;  // outward speed (negative inward)
};

struct TSwingEvents {
  std::array<TSwingEvent, 2> Items{};  // a centre pass and a rim crossing at most
  size_t Count = 0;
  void Add(const TSwingEvent& E) {
    if (Count < Items.size()) Items[Count++] = E;
  }
};

class TSwingEventFinder {
 public:
  explicit TSwingEventFinder(double RimRadiusMm) : FRimRadius(RimRadiusMm / 1000) {}

  // Events between the state (P0, V0) at tick T0 and (P1, V1) at T1, in time order.
  TSwingEvents Find(double T0, const TVec3& P0, const TVec3& V0, double T1, const TVec3& P1, const TVec3& V1);

 private:
  double FRimRadius;          // m
  bool FApproaching = false;  // the bob has been moving towards the centre since the last pass
};
