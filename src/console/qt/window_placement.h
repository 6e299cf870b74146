#pragma once
// Puts a top-level window at its design place, or as near to it as the screen there allows
// (see model/form_placement.h). Before the window is shown its client size stands for its outer
// size; once shown, the frame the window manager added counts too.

#include <QSize>
#include <QWidget>
#include <functional>

#include "model/form_layout.h"

void PlaceWindowOnScreen(QWidget& Window, const TBounds& Design);

// The client size of a window whose content has the size Content, on a screen whose free area
// is Area, when the window manager's frame adds Frame to it: the content's size where it fits;
// else as much as fits, with room for the scroll bars (Bar wide) that the missing part needs.
QSize ClientSizeOnScreen(QSize Content, QSize Area, QSize Frame, int Bar);

// The window manager's frame is known only some time after a window is shown, and nothing tells
// when: looked for every 50 ms for two seconds, and once it is there, Framed runs once.
void WhenFramed(QWidget& Window, std::function<void()> Framed);
