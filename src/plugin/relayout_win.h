// The shell's style-change message: every icon fitted to the new style.
#pragma once

void RelayoutIcons();
