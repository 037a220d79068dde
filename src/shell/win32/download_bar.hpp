#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/download_report.hpp"

namespace ivro::shell::win32 {

// The strip at the bottom of a window that tells the user about its pages' downloads since she
// last closed it (download_bar_text), with "Abrir carpeta" while a file of them is, or is being
// put, in the download folder, and "Cerrar". Hidden, it takes no room. Lives on the main thread.
class DownloadBar {
 public:
  // A hidden bar in `parent`; `resized` is called when it shows or hides, to lay the window out.
  [[nodiscard]] static std::expected<std::unique_ptr<DownloadBar>, std::string> create(HWND parent,
                                                                                       std::function<void()> resized);
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;
  ~DownloadBar();

  // Shows how `download` stands; a download it does not show yet joins the others.
  void update(std::uint64_t download, const DownloadReport& report, const std::filesystem::path& folder);
  // Height it takes at the bottom of the parent's client area: none while hidden.
  [[nodiscard]] int height() const;
  // Puts it along the bottom of `client`, the parent's client area.
  void place(const RECT& client) const;

  [[nodiscard]] HWND handle() const { return bar_; }

 private:
  explicit DownloadBar(std::function<void()> resized) : resized_(std::move(resized)) {}

  static std::expected<void, std::string> register_class();
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  void show();
  void close();
  void open_folder() const;
  void lay_out() const;

  std::function<void()> resized_;
  HWND bar_ = nullptr;
  HWND label_ = nullptr;
  HWND open_button_ = nullptr;
  HWND close_button_ = nullptr;
  HFONT font_ = nullptr;
  int line_height_ = 0;
  std::vector<std::pair<std::uint64_t, DownloadReport>> shown_;
  std::filesystem::path folder_;
};

}  // namespace ivro::shell::win32
