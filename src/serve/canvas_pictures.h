#pragma once
// The compass and the time display as pictures, cut from the main window's drawing surface
// exactly as their screenshot files are: the compass's square of C_Size + 1 pixels, the time
// display's plot area with its margin and frame. A display not yet drawn gives a null image.

#include <QImage>

#include "displays/u_compass.h"
#include "displays/u_scope.h"

class TQtCanvas;

QImage CompassPicture(const TCompass& Compass, TQtCanvas& Canvas);
QImage TimeDisplayPicture(const TScope& TimeDisplay, TQtCanvas& Canvas);

// Width by Height pixels from the rectangle Left..Right - 1, Top..Bottom - 1 of Surface, one to
// one; the rectangle's last column and row repeat where the picture is larger, and what lies
// outside the surface is black.
QImage CutPicture(const QImage& Surface, int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, int32_t Width,
                  int32_t Height);
