#include "window/render_win.h"

// Filled in with the renderer.
void PaintIcon(HWND window, const IconEntry&) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
}
