#include "plugin/relayout_win.h"

void RelayoutIcons() {}
void TakeDroppedFile(const char*) {}
