// The benchmarks' icons: where the i-th stands, spread over a 1200 x 700
// area, and a set of them with a command, a caption and a rectangle each.
#pragma once

#include <cstddef>
#include <cstdio>

#include "common/fixed_text.h"
#include "state/icon_entry.h"

inline int SpreadX(int i) { return (i * 37) % 1200; }
inline int SpreadY(int i) { return (i * 53) % 700; }

inline IconSet BenchIcons(int count) {
    IconSet icons(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        IconEntry& icon = icons[static_cast<std::size_t>(i)];
        char text[64];
        std::snprintf(text, sizeof text, "C:\\Tools\\program%d.exe", i);
        CopyText(icon.cmd, text);
        CopyText(icon.workingdir, "C:\\Tools\\");
        std::snprintf(text, sizeof text, "Program %d", i);
        CopyText(icon.caption, text);
        CopyText(icon.captionFont, "Arial");
        icon.x = SpreadX(i);
        icon.y = SpreadY(i);
        icon.size = 32;
        icon.captionSize = 15;
        icon.captionWeight = 40;
        icon.captionDisplay = 1;
        icon.rectDisp = 1;
        icon.rectColor = 0xFFFFFF;
        icon.typeRectColor = 1;
        icon.typeCapColor = 1;
        icon.snapWindow = 1;
        icon.saturation = 255;
    }
    return icons;
}
