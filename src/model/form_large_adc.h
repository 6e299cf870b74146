#pragma once
// The large ADC window: the six raw readings of the latest report in digits readable from across
// the hall, arranged like the sensors around the pendulum (north on top, west left, east right,
// south below) with the two centre detectors in a column on the right. Created hidden.

#include <vector>

#include "model/form_controls.h"
#include "model/form_layout.h"
#include "model/form_window.h"

class TFormLargeADC : public TSecondaryWindow {
 public:
  TFormLargeADC();
  TFormLargeADC(const TFormLargeADC&) = delete;
  TFormLargeADC& operator=(const TFormLargeADC&) = delete;

  TTextField TbxCenter_Mag;
  TTextField TbxCenter_Cap;
  TTextField TbxWest;
  TTextField TbxEast;
  TTextField TbxSouth;
  TTextField TbxNorth;
};

const TWindowLayout& FrmLargeADCWindow();
// Labels whose bounds have no size are sized to their caption.
const std::vector<TControlLayout<TFormLargeADC>>& FrmLargeADCLayout();
