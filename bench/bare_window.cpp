// The floor for start-up figures: the toolkit's window with an empty web view and nothing of
// the program's own. What the program takes beyond this is ours to answer for.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "IVRO");
  gtk_window_set_default_size(GTK_WINDOW(window), 540, 700);
  GtkWidget* web_view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), web_view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), "about:blank");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
