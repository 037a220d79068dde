// WebView2.h includes "EventToken.h" as the Windows SDK spells it; mingw-w64 ships the same
// header as eventtoken.h, and the build machine's file names are case-sensitive.
#pragma once
#include <eventtoken.h>
