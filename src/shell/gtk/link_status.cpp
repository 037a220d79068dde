#include "shell/gtk/link_status.hpp"

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

// The theme's own colours, on a box with the corner towards the page rounded.
constexpr const char* box_style =
    "label { background-color: @theme_bg_color; color: @theme_fg_color; border: 1px solid @borders;"
    " border-left-width: 0; border-bottom-width: 0; border-top-right-radius: 4px; padding: 2px 8px; }";

// Long addresses lose their middle rather than covering the page.
constexpr int widest_in_characters = 80;

void style_box(GtkWidget* label) {
  auto provider = adopt_ref(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), box_style, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(label), GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

LinkStatus::LinkStatus(WebKitWebView* view)
    : overlay_(take_ref(gtk_overlay_new())),
      label_(gtk_label_new(nullptr)),
      target_changed_(view, "mouse-target-changed", as_callback(&on_target_changed), this),
      leave_(view, "leave-notify-event", as_callback(&on_leave), this) {
  gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(label_), widest_in_characters);
  gtk_label_set_xalign(GTK_LABEL(label_), 0.0F);
  gtk_widget_set_halign(label_, GTK_ALIGN_START);
  gtk_widget_set_valign(label_, GTK_ALIGN_END);
  style_box(label_);
  // Read out with the address, so a screen reader tells what it is.
  atk_object_set_description(gtk_widget_get_accessible(label_), "Destino del enlace");
  gtk_container_add(GTK_CONTAINER(overlay_.get()), GTK_WIDGET(view));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_.get()), label_);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_.get()), label_, TRUE);
  // The window's show_all leaves it hidden until there is a link to show.
  gtk_widget_set_no_show_all(label_, TRUE);
}

void LinkStatus::on_target_changed(WebKitWebView* /*view*/, WebKitHitTestResult* hit, guint /*modifiers*/,
                                   gpointer self) noexcept {
  GtkWidget* label = static_cast<LinkStatus*>(self)->label_;
  const char* target =
      webkit_hit_test_result_context_is_link(hit) != FALSE ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
  if (target == nullptr || *target == '\0') {
    gtk_widget_hide(label);
    return;
  }
  gtk_label_set_text(GTK_LABEL(label), target);
  gtk_widget_show(label);
}

gboolean LinkStatus::on_leave(GtkWidget* /*view*/, GdkEventCrossing* /*event*/, gpointer self) noexcept {
  gtk_widget_hide(static_cast<LinkStatus*>(self)->label_);
  return FALSE;
}

}  // namespace ivro::shell::gtk
