#pragma once

namespace ivro::shell::gtk {

// Screen readers name the program by the application's name ("IVRO"), as notifications and
// window lists do, not by its identifier. Called once the toolkit is initialised.
//
// A workaround of the toolkit (GTK 3): the accessible object of the application answers with
// the program's name, which here must stay the identifier (the window class and the Wayland app
// id go by it, and tie the windows to the desktop entry), and it takes no other name. It can go
// with the move to a toolkit whose accessible application answers with the application's name.
void name_application_for_screen_readers();

}  // namespace ivro::shell::gtk
