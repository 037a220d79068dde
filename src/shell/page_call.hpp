#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ivro::shell {

// Decided by the shell from what the window is, never from anything the page sends: only the
// program's own page, in a window made for it, is local.
enum class OriginClass { local, remote };

// Where a page's call comes from: the calling window, whose one web view shares its label,
// and the origin class fixed for that window.
struct CallSite {
  std::string window_label;
  OriginClass origin = OriginClass::remote;
};

// A call that passed the permission check, with its arguments built.
struct PageCall {
  std::string window_label;
  OriginClass origin = OriginClass::remote;
  std::string command;
  nlohmann::json args;  // the call's argument object
};

}  // namespace ivro::shell
