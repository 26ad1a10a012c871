// Popup menus for the shell's menu functions, and the question box that an
// integer or text item asks before it broadcasts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "popup_menu.h"

namespace korvane {

// Shows the menu at the cursor and returns when it closes. A picked item is
// posted to the main window (kMenuPickMessage), which asks its question, if
// any, and broadcasts; Escape or a click elsewhere broadcasts nothing. The
// menu itself is not touched after this returns.
void ShowPopupMenu(const PopupMenu* menu);

// The main window's handling of kMenuPickMessage; frees the posted pick.
void RunPostedPick(LPARAM pick);

// A small modal box asking for one line of text, starting from answer.
// accept, when given, must approve the text before OK closes the box (it beeps
// otherwise). Returns true with the answer on OK, false on Cancel or Escape.
bool AskForText(HWND owner, const std::string& title, const std::string& prompt,
                std::string& answer, const std::function<bool(const std::string&)>& accept);

// Control identifier of the question box's edit field.
constexpr int kAnswerFieldId = 100;

}  // namespace korvane
