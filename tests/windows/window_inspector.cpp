// Looks at the program's windows from another process, as Windows lets any program of the
// user's desktop do, for the tests of the Win32 shell:
//   window_inspector.exe describe TITLE       the window as JSON: client and frame rectangles,
//                                             the work area, whether it is resizable, its menus
//                                             and the text of its (test) web view
//   window_inspector.exe choose TITLE ITEM    chooses the menu item with that label
//   window_inspector.exe resize TITLE W H     asks for a frame of W x H; describes the result
//   window_inspector.exe close TITLE          closes the window as its close button does
//   window_inspector.exe minimize TITLE       minimises the window, as the user puts it away;
//                                             describes the result
// Each waits up to a minute for a visible program window with that title; status 1 without.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "menu_probe.hpp"
#include "platform/wide_text.hpp"

namespace {

using ivro::platform::utf8_from_wide;
using nlohmann::json;

struct Search {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK match(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t class_name[64]{};
  wchar_t title[256]{};
  GetClassNameW(window, class_name, 64);
  GetWindowTextW(window, title, 256);
  if (IsWindowVisible(window) != 0 && std::wstring(class_name) == L"IvroWindow" &&
      std::wstring(title) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND wait_for_window(const wchar_t* title) {
  for (int tries = 0; tries < 600; ++tries) {
    Search search{title, nullptr};
    EnumWindows(match, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(100);
  }
  return nullptr;
}

// Wine keeps a program's menus to its own process, so the program under test describes them
// itself (menu_probe.cpp): asked through a named event, it writes the menus of its windows,
// by title, to the file that IVRO_MENU_PROBE_FILE names.
json menus_of(HWND window) {
  wchar_t title[256]{};
  wchar_t file[MAX_PATH]{};
  GetWindowTextW(window, title, 256);
  if (GetEnvironmentVariableW(L"IVRO_MENU_PROBE_FILE", file, MAX_PATH) == 0) return nullptr;
  DeleteFileW(file);
  HANDLE request = OpenEventW(EVENT_MODIFY_STATE, FALSE, ivro::testing::menu_probe_request);
  HANDLE answered = OpenEventW(SYNCHRONIZE, FALSE, ivro::testing::menu_probe_answered);
  bool done = false;
  if (request != nullptr && answered != nullptr) {
    SetEvent(request);
    done = WaitForSingleObject(answered, 30000) == WAIT_OBJECT_0;
  }
  if (request != nullptr) CloseHandle(request);
  if (answered != nullptr) CloseHandle(answered);
  if (!done) return nullptr;
  std::ifstream in(file, std::ios::binary);
  const json all = json::parse(in, nullptr, false);
  const std::string key = utf8_from_wide(title);
  return all.is_object() && all.contains(key) ? all[key] : json(nullptr);
}

std::string web_view_text(HWND window) {
  HWND box = FindWindowExW(window, nullptr, L"EDIT", nullptr);
  if (box == nullptr) return {};
  const auto length = static_cast<int>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(box, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return utf8_from_wide(text);
}

json describe(HWND window) {
  RECT client{};
  RECT frame{};
  RECT work{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  return {{"client", {client.right - client.left, client.bottom - client.top}},
          {"frame", {frame.left, frame.top, frame.right, frame.bottom}},
          {"work_area", {work.left, work.top, work.right, work.bottom}},
          {"resizable", (style & WS_THICKFRAME) != 0},
          {"maximizable", (style & WS_MAXIMIZEBOX) != 0},
          {"foreground", GetForegroundWindow() == window},
          {"minimized", IsIconic(window) != 0},
          {"menus", menus_of(window)},
          {"web_view", web_view_text(window)}};
}

bool choose(HWND window, const std::string& label) {
  const json menus = menus_of(window);
  if (!menus.is_array()) return false;
  for (const auto& menu : menus) {
    for (const auto& item : menu["items"]) {
      if (item.contains("text") && item["text"].get<std::string>().starts_with(label) &&
          (item["text"].get<std::string>().size() == label.size() ||
           item["text"].get<std::string>()[label.size()] == '\t')) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(item["id"].get<UINT>(), 0), 0);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 3) return 2;
  const std::wstring command = arguments[1];
  HWND window = wait_for_window(arguments[2]);
  if (window == nullptr) return 1;
  if (command == L"choose" && count == 4) return choose(window, utf8_from_wide(arguments[3])) ? 0 : 3;
  if (command == L"close") return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) != 0 ? 0 : 3;
  if (command == L"resize" && count == 5) {
    SetWindowPos(window, nullptr, 0, 0, _wtoi(arguments[3]), _wtoi(arguments[4]), SWP_NOMOVE | SWP_NOZORDER);
  } else if (command == L"minimize") {
    ShowWindow(window, SW_MINIMIZE);
  } else if (command != L"describe") {
    return 2;
  }
  const std::string text = describe(window).dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
