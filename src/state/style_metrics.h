// What the icons borrow from the shell's current style: plate colours and
// texture, caption defaults, and the widths of the margin around the picture.
#pragma once

#include <cstdint>

#include "state/icon_entry.h"

struct TextureItem;

struct StyleMetrics {
    char styleFile[260];
    ShellColor buttonColor;
    ShellColor buttonColorTo;
    ShellColor borderColor;
    ShellColor titleColor;
    ShellColor titleTextColor;
    char titleFont[4096];
    int32_t fontHeight;
    TextureItem* texture;  // owned; released before the next read and by endPlugin
    int32_t bevelWidth;
    int32_t borderWidth;
};
