#include "common/wide_text_win.h"  // IWYU pragma: export
