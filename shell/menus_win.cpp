#include "menus_win.h"

#include <memory>
#include <vector>

#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "shell_win.h"

namespace korvane {

namespace {

// A picked item travels to the main window as a copy, so that the plugin may
// free or rebuild its menu at any time after ShowMenu returns.
struct PostedPick {
    PopupItem item;
};

void AppendTitle(HMENU target, const std::string& title) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID;
    info.fType = MFT_STRING;
    info.fState = MFS_DISABLED | MFS_DEFAULT;  // bold, and picking it does nothing
    info.wID = 0;
    info.dwTypeData = const_cast<char*>(title.c_str());
    InsertMenuItemA(target, GetMenuItemCount(target), TRUE, &info);
    AppendMenuA(target, MF_SEPARATOR, 0, nullptr);
}

// Fills target from the tree; every item that can be picked gets the number of
// its copy in picks, counted from 1 (0 is what TrackPopupMenu gives for nothing).
void FillMenu(HMENU target, const PopupMenu& menu, std::vector<PopupItem>& picks) {
    if (!menu.title.empty()) AppendTitle(target, menu.title);
    for (const auto& itemPointer : menu.items) {
        const PopupItem& item = *itemPointer;
        switch (item.kind) {
            case PopupItem::Kind::kSeparator:
                AppendMenuA(target, MF_SEPARATOR, 0, nullptr);
                break;
            case PopupItem::Kind::kNothing:
                AppendMenuA(target, MF_STRING | MF_DISABLED, 0, item.label.c_str());
                break;
            case PopupItem::Kind::kSubmenu: {
                if (!item.submenu) break;
                HMENU child = CreatePopupMenu();
                FillMenu(child, *item.submenu, picks);
                // The parent owns the child from here and destroys it with itself.
                AppendMenuA(target, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(child),
                            item.label.c_str());
                break;
            }
            case PopupItem::Kind::kCommand:
            case PopupItem::Kind::kInteger:
            case PopupItem::Kind::kText: {
                picks.push_back(item);
                picks.back().submenu = nullptr;
                UINT flags = MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED);
                AppendMenuA(target, flags, picks.size(), item.label.c_str());
                break;
            }
        }
    }
}

// --- the question box, a dialog template built in memory ---

void PushText(std::vector<WORD>& words, const std::string& text) {
    for (wchar_t unit : WideText(text.c_str())) words.push_back(static_cast<WORD>(unit));
    words.push_back(0);
}

void PushDword(std::vector<WORD>& words, DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

void AlignToDword(std::vector<WORD>& words) {
    if (words.size() % 2) words.push_back(0);
}

void PushControl(std::vector<WORD>& words, DWORD style, short x, short y, short width, short height,
                 WORD id, WORD classAtom, const std::string& text) {
    AlignToDword(words);
    PushDword(words, style | WS_CHILD | WS_VISIBLE);
    PushDword(words, 0);  // extended style
    words.push_back(x);
    words.push_back(y);
    words.push_back(width);
    words.push_back(height);
    words.push_back(id);
    words.push_back(0xFFFF);
    words.push_back(classAtom);
    PushText(words, text);
    words.push_back(0);  // no creation data
}

constexpr WORD kButtonAtom = 0x0080, kEditAtom = 0x0081, kStaticAtom = 0x0082;

std::vector<WORD> QuestionTemplate(const std::string& title, const std::string& prompt) {
    std::vector<WORD> words;
    PushDword(words, DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    PushDword(words, WS_EX_TOPMOST);
    words.push_back(4);  // controls
    words.push_back(0);
    words.push_back(0);
    words.push_back(200);
    words.push_back(62);
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    PushText(words, title);
    words.push_back(8);
    PushText(words, "MS Shell Dlg");
    PushControl(words, SS_LEFT, 7, 7, 186, 10, 0xFFFF, kStaticAtom, prompt);
    PushControl(words, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 186, 13, kAnswerFieldId,
                kEditAtom, "");
    PushControl(words, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 41, 50, 14, IDOK, kButtonAtom, "OK");
    PushControl(words, BS_PUSHBUTTON | WS_TABSTOP, 143, 41, 50, 14, IDCANCEL, kButtonAtom, "Cancel");
    return words;
}

struct Question {
    std::string answer;
    const std::function<bool(const std::string&)>* accept;
    std::string prompt;  // said again when a value is refused
};

// The box that is open, if any: one at a time.
HWND g_openBox = nullptr;

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Question* question = reinterpret_cast<Question*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            question = reinterpret_cast<Question*>(lParam);
            g_openBox = dialog;
            HWND field = GetDlgItem(dialog, kAnswerFieldId);
            SetWindowTextA(field, question->answer.c_str());
            SendMessageA(field, EM_SETSEL, 0, -1);
            SetForegroundWindow(dialog);
            SetFocus(field);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                char text[4096];
                GetDlgItemTextA(dialog, kAnswerFieldId, text, sizeof text);
                if (*question->accept && !(*question->accept)(text)) {
                    // The box stays, and says what it takes.
                    const std::string why = "\"" + std::string(text) + "\" is not taken. " + question->prompt;
                    MessageBoxA(dialog, why.c_str(), "Not taken", MB_OK | MB_ICONWARNING);
                    SendDlgItemMessageA(dialog, kAnswerFieldId, EM_SETSEL, 0, -1);
                    SetFocus(GetDlgItem(dialog, kAnswerFieldId));
                    return TRUE;
                }
                question->answer = text;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        case WM_DESTROY:
            if (g_openBox == dialog) g_openBox = nullptr;
            break;
    }
    return FALSE;
}

// Boxes are owned by the desktop, so that the shell's menus wait while one is open.
HWND BoxOwner() { return Shell().desktopWindow ? Shell().desktopWindow : MainWindow(); }

}  // namespace

void ShowPopupMenu(const PopupMenu* menu) {
    if (!menu) return;
    MenuHandle popup(CreatePopupMenu());
    if (!popup) return;
    std::vector<PopupItem> picks;
    FillMenu(popup.Get(), *menu, picks);

    HWND owner = MainWindow();
    POINT cursor = {};
    GetCursorPos(&cursor);
    // A popup menu closes on a click elsewhere only while its owner is in the
    // foreground; the posted null message lets the next click reach it.
    SetForegroundWindow(owner);
    UINT picked = TrackPopupMenu(popup.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                 cursor.x, cursor.y, 0, owner, nullptr);
    PostMessageA(owner, WM_NULL, 0, 0);
    if (picked == 0 || picked > picks.size()) return;

    auto pick = std::make_unique<PostedPick>();
    pick->item = picks[picked - 1];
    if (PostMessageA(owner, kMenuPickMessage, 0, reinterpret_cast<LPARAM>(pick.get()))) {
        pick.release();  // the main window frees it
    }
}

void RunPostedPick(LPARAM posted) {
    std::unique_ptr<PostedPick> pick(reinterpret_cast<PostedPick*>(posted));
    if (!pick) return;
    const PopupItem& item = pick->item;
    const bool asks = item.kind == PopupItem::Kind::kInteger || item.kind == PopupItem::Kind::kText;
    // A second box waits for the first: the open one comes to the front instead.
    if (asks && g_openBox) {
        SetForegroundWindow(g_openBox);
        return;
    }
    std::string answer;
    if (item.kind == PopupItem::Kind::kInteger) {
        answer = std::to_string(item.value);
        const int minimum = item.minimum, maximum = item.maximum;
        int number = 0;
        std::function<bool(const std::string&)> accept = [&](const std::string& text) {
            return ParseIntegerAnswer(text, minimum, maximum, &number);
        };
        std::string prompt =
            "A number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ":";
        if (!AskForText(BoxOwner(), item.label, prompt, answer, accept)) return;
        answer = std::to_string(number);
    } else if (item.kind == PopupItem::Kind::kText) {
        answer = item.text;
        if (!AskForText(BoxOwner(), item.label, "Text:", answer, nullptr)) return;
    }
    // A box torn down by the shell's end answers nothing.
    if (Shell().quitting) return;
    std::string command = PickedCommand(item, answer);
    if (!item.command.empty()) Broadcast(command.c_str());
}

bool AskForText(HWND owner, const std::string& title, const std::string& prompt,
                std::string& answer, const std::function<bool(const std::string&)>& accept) {
    std::vector<WORD> dialogTemplate = QuestionTemplate(title, prompt);
    Question question{answer, &accept, prompt};
    INT_PTR result = DialogBoxIndirectParamW(
        Shell().instance ? Shell().instance : GetModuleHandleA(nullptr),
        reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), owner, QuestionProc,
        reinterpret_cast<LPARAM>(&question));
    if (result != IDOK) return false;
    answer = question.answer;
    return true;
}

}  // namespace korvane
