#pragma once
// How the window's pixels reach an X server. Qt hands them over in shared memory by default, and
// before each repaint waits for the server to say it has read the last one: a round trip, and
// two wake-ups of the console, on every exchange. The console repaints a few small fields at a
// time, which cost less sent down the X connection, so it turns shared memory off (Qt's
// QT_XCB_NO_MITSHM) unless the keeper chose: QT_XCB_NO_MITSHM=0 keeps shared memory on, any
// other value is left to Qt. Called before the application object is made.
void ChooseXSharedMemory();
