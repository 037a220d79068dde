#pragma once

#include <cstddef>
#include <functional>

namespace ivro::shell {

// "Salir" ends the program only once every window on the server has agreed to close: a page may
// hold work the user has not saved, and one "stay" keeps the program and all its windows.
//
// Each "Salir" asks afresh, and the answers to an earlier one no longer count: a window whose
// answer never comes (it went away meanwhile) cannot keep the user from quitting.
class QuitAgreement {
 public:
  // One window's answer, to the round it was asked in.
  using Answer = std::function<void(bool agreed)>;

  // Starts a round that waits for `windows` answers and returns what each window answers
  // through. `agreed` runs once, when the last of them has agreed; at once when there are none.
  [[nodiscard]] Answer ask(std::size_t windows, std::function<void()> agreed);

 private:
  void count(unsigned round, bool agreed);
  void finish();

  unsigned round_ = 0;
  std::size_t waiting_ = 0;
  bool refused_ = false;
  std::function<void()> agreed_;
};

}  // namespace ivro::shell
