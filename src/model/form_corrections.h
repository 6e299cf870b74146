#pragma once
// The corrections window: room for the linearity correction factors of the position sensors
// (offset, square and rotation for each axis). Nothing fills it yet; it shows six blank fields.
// Created hidden.

#include <vector>

#include "model/form_controls.h"
#include "model/form_layout.h"
#include "model/form_window.h"

class TFormCorrections : public TSecondaryWindow {
 public:
  TFormCorrections();
  TFormCorrections(const TFormCorrections&) = delete;
  TFormCorrections& operator=(const TFormCorrections&) = delete;

  TTextField TbxCorrectOffset_NS;
  TTextField TbxCorrectOffset_EW;
  TTextField TbxCorrectQuadratic_NS;
  TTextField TbxCorrectQuadratic_EW;
  TTextField TbxCorrectRotation_NS;
  TTextField TbxCorrectRotation_EW;
};

const TWindowLayout& FrmCorrectionsWindow();
// Labels whose bounds have no size are sized to their caption.
const std::vector<TControlLayout<TFormCorrections>>& FrmCorrectionsLayout();
