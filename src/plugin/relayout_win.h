// The shell's style-change and desktop-drop messages.
#pragma once

void RelayoutIcons();
void TakeDroppedFile(const char* path);
