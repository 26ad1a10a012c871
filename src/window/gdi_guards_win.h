#include "common/win32_guards_win.h"  // IWYU pragma: export
