#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace ivro::shell::gtk {

// Where a window on the server keeps the popup windows its pages open.
class PopupHost {
 public:
  [[nodiscard]] virtual int open_count() const = 0;
  // A new popup window for a page of `opener`, whose web view goes back to the engine: it shows
  // the page the engine loads in it, and the engine ties the two pages together.
  [[nodiscard]] virtual GtkWidget* open(WebKitWebView* opener) = 0;

 protected:
  PopupHost() = default;
  PopupHost(const PopupHost&) = default;
  PopupHost& operator=(const PopupHost&) = default;
  ~PopupHost() = default;
};

}  // namespace ivro::shell::gtk
