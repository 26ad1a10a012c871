// Drawing an icon's caption on its canvas.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <cstddef>
#include <string>

#include "state/icon_entry.h"

// Draws the caption of the entry through the canvas's drawing context, laid
// out on a client area of clientWidth x clientHeight. A non-zero captionAngle
// leaves the rotation on the context.
void DrawCaption(Gdiplus::GpGraphics* canvas, const IconEntry& entry, float clientWidth,
                 float clientHeight);

// Everything the caption of the entry is drawn from on a client area of
// clientWidth x clientHeight, the style's colours included: captions of equal
// keys are drawn alike. Empty when the caption draws nothing.
std::string CaptionLookKey(const IconEntry& entry, int clientWidth, int clientHeight);

// Whether the entry shows a caption.
bool ShowsCaption(const IconEntry& entry);

// Whether its caption leaves the canvas as it was: no text, no rectangle and
// no turn of what is drawn after it.
bool CaptionDrawsNothing(const IconEntry& entry);

// The caption's font objects are made once per look (face, size and style)
// and kept; this frees them, before GDI+ shuts down.
void ReleaseCaptionFonts();

// How many looks' font objects were made since the start.
std::size_t CaptionFontsMade();
