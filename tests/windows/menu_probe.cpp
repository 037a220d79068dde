/*
 * Answers another process's requests for the menus of this one. A detached thread waits for the
 * request event, goes through the top-level windows, gathers the menu bars of the matching ones in
 * one JSON object, writes it over the file and sets the answered event. All requests share that
 * one file, so the asking side should read it only after the answer and before its next request.
 */
#include "menu_probe.hpp"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/wide_text.hpp"

namespace ivro::testing {
namespace {

using nlohmann::json;
using platform::utf8_from_wide;

std::wstring text_of_menu_item(HMENU menu, int position) {
  wchar_t text[256]{};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return text;
}

// A window without a menu bar gives an empty array, and a bar entry without a popup gives an empty
// item list.
json menus_of(HWND window) {
  json menus = json::array();
  HMENU bar = GetMenu(window);
  if (bar == nullptr) return menus;
  for (int at = 0; at < GetMenuItemCount(bar); ++at) {
    HMENU popup = GetSubMenu(bar, at);
    json items = json::array();
    for (int item = 0; popup != nullptr && item < GetMenuItemCount(popup); ++item) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_ID;
      GetMenuItemInfoW(popup, static_cast<UINT>(item), TRUE, &info);
      if ((info.fType & MFT_SEPARATOR) != 0) {
        items.push_back({{"separator", true}});
      } else {
        items.push_back({{"id", info.wID}, {"text", utf8_from_wide(text_of_menu_item(popup, item))}});
      }
    }
    menus.push_back({{"label", utf8_from_wide(text_of_menu_item(bar, at))}, {"items", items}});
  }
  return menus;
}

// EnumWindows also passes other programs' windows, hence the check of process and class. Windows
// with equal titles share a key, so the last one stays.
BOOL CALLBACK add_window(HWND window, LPARAM data) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t class_name[64]{};
  GetClassNameW(window, class_name, 64);
  if (process == GetCurrentProcessId() && std::wstring(class_name) == L"IvroWindow") {
    wchar_t title[256]{};
    GetWindowTextW(window, title, 256);
    (*reinterpret_cast<json*>(data))[utf8_from_wide(title)] = menus_of(window);
  }
  return TRUE;
}

}  // namespace

void start_menu_probe() {
  wchar_t file[MAX_PATH]{};
  if (GetEnvironmentVariableW(L"IVRO_MENU_PROBE_FILE", file, MAX_PATH) == 0) return;
  HANDLE request = CreateEventW(nullptr, FALSE, FALSE, menu_probe_request);
  HANDLE answered = CreateEventW(nullptr, FALSE, FALSE, menu_probe_answered);
  if (request == nullptr || answered == nullptr) return;
  // Lives as long as the process; the system ends it with the process.
  std::thread([request, answered, path = std::wstring(file)] {
    while (WaitForSingleObject(request, INFINITE) == WAIT_OBJECT_0) {
      json all = json::object();
      EnumWindows(add_window, reinterpret_cast<LPARAM>(&all));
      // The unnamed stream is closed when this statement ends, so the file is complete before the
      // event announces it.
      std::ofstream(std::filesystem::path(path), std::ios::binary) << all.dump();
      SetEvent(answered);
    }
  }).detach();
}

}  // namespace ivro::testing
