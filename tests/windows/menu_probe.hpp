#pragma once

namespace ivro::testing {

// The events through which the window inspector asks the program under test for its menus,
// which Wine does not let another process read.
inline constexpr const wchar_t* menu_probe_request = L"IvroMenuProbeRequest";
inline constexpr const wchar_t* menu_probe_answered = L"IvroMenuProbeAnswered";

// Starts a thread that, each time the request event is set, writes the menus of the process's
// program windows to the file that IVRO_MENU_PROBE_FILE names, as a JSON object keyed by window
// title ({"label", "items": [{"id", "text"} or {"separator": true}]} per menu), then sets the
// answered event. Does nothing when the variable is not set.
void start_menu_probe();

}  // namespace ivro::testing
