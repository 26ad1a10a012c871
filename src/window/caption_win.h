// Drawing an icon's caption on its canvas.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include "state/icon_entry.h"

// Draws the caption of the entry through the canvas's drawing context, laid
// out on a client area of clientWidth x clientHeight. A non-zero captionAngle
// leaves the rotation on the context.
void DrawCaption(Gdiplus::GpGraphics* canvas, const IconEntry& entry, float clientWidth,
                 float clientHeight);
