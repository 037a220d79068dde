#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace ivro::platform {

// Runs `work` on a new thread whose stack is `stack_size` bytes and waits until it has ended.
// Fails with the system's error text when the thread cannot be created; `work` must not throw.
[[nodiscard]] std::expected<void, std::string> run_on_thread_with_stack(std::size_t stack_size,
                                                                        const std::function<void()>& work);

}  // namespace ivro::platform
