#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ivro::shell::win32 {

// This start's hold on the user's session as the one program that runs in it. A later start of
// the same user in the session finds it and can only ask it to come to the front. Lives on the
// main thread, which holds the claim until it goes.
class SingleInstance {
  struct Hold;

 public:
  SingleInstance(SingleInstance&&) noexcept;
  ~SingleInstance();

  // While it lives, a later start's request runs `activate`, from the event loop of this thread;
  // before and after, a request is dropped.
  class Answering {
   public:
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    ~Answering();

   private:
    friend class SingleInstance;
    explicit Answering(Hold& hold) : hold_(hold) {}
    Hold& hold_;
  };
  [[nodiscard]] Answering answer_with(std::function<void()> activate);

 private:
  explicit SingleInstance(std::unique_ptr<Hold> hold);
  friend std::expected<std::optional<SingleInstance>, std::string> claim_session_or_activate_running();

  std::unique_ptr<Hold> hold_;
};

// Claims the session for this start; or, when the program already runs there for this user,
// asks it to bring its window to the front and answers nothing: this start has no more to do.
// Opens nothing of the web view's, so a start without one can hand over all the same.
[[nodiscard]] std::expected<std::optional<SingleInstance>, std::string> claim_session_or_activate_running();

}  // namespace ivro::shell::win32
