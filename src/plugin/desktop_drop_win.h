// A file dropped on the shell's desktop while Enter is held becomes an icon.
#pragma once

void TakeDroppedFile(const char* path);
