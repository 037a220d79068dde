#pragma once

#include <string>
#include <variant>

namespace ivro::shell {

// Logical pixels of the content area inside the frame.
struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// An address outside the program, already known to parse as an absolute URL.
struct ExternalPage {
  std::string url;
};

// A page of the program's own origin, served from the asset table (for example "index.html").
struct AppPage {
  std::string path;
};

using WindowContent = std::variant<ExternalPage, AppPage>;

struct WindowOptions {
  std::string label;
  std::string title;
  WindowContent content;
  Size inner_size;
  Size min_inner_size;
  bool resizable = true;
  // The whole frame, title bar included, in the middle of the primary monitor's work area, or
  // of the owner's frame when it has one.
  bool centered = false;
  // The label of the window this one belongs to, as a dialog does: it stays above that window,
  // and Escape closes it. Empty, or a label with no window open, for a window of its own.
  std::string owner = {};
};

struct WindowState {
  std::string title;
  Size inner_size;
  bool maximized = false;
};

}  // namespace ivro::shell
