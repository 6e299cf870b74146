#pragma once
// Puts a top-level window at its design place, or as near to it as the screen there allows
// (see model/form_placement.h). Before the window is shown its client size stands for its outer
// size; once shown, the frame the window manager added counts too.

#include <QWidget>

#include "model/form_layout.h"

void PlaceWindowOnScreen(QWidget& Window, const TBounds& Design);
