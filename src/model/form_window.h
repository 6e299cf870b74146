#pragma once
// Visibility of a secondary window. Closing it runs its close handler and then hides it, the
// platform's default close action; the window itself lives on until the program ends.

#include <functional>

class TSecondaryWindow {
 public:
  std::function<void()> OnClose;  // FormClose

  bool Visible() const { return FVisible; }
  void Show() { FVisible = true; }
  void Hide() { FVisible = false; }
  // The operator closed the window with its close button.
  void Close() {
    if (OnClose) OnClose();
    FVisible = false;
  }

 private:
  bool FVisible = false;
};
