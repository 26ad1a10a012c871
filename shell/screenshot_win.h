// Saving what the screen shows as a PNG file.
#pragma once

namespace korvane {

// The whole virtual screen, layered windows included, read through the
// screen's device context and written with the GDI+ PNG encoder.
bool SaveScreenPng(const char* path);

}  // namespace korvane
