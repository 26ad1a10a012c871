// The shell's style as the icons use it.
#pragma once

void ReadStyle();
// Frees the parsed texture record, if there is one.
void ReleaseStyleTexture();
