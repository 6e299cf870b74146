#pragma once
// Steps that must all be tried even when one of them fails (a log line that cannot be written
// must not keep a command from the controller, nor the defaults from the parameters): each step
// runs, and the first error is raised once they are done.

#include <exception>
#include <utility>

class TDeferredErrors {
 public:
  template <class TStep>
  void Try(TStep&& Step) {
    try {
      std::forward<TStep>(Step)();
    } catch (...) {
      if (!FFirst) FFirst = std::current_exception();
    }
  }
  // Raises the first error caught, if any, and forgets it.
  void RaiseFirst() {
    if (!FFirst) return;
    std::exception_ptr First = std::move(FFirst);
    FFirst = nullptr;
    std::rethrow_exception(First);
  }

 private:
  std::exception_ptr FFirst;
};
