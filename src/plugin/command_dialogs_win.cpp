/*
 * Runs the system's modal dialogs and hands the choice back in the caller's buffers or variables.
 * The file and folder choosers empty the path first, then run the dialog inside a DialogScope and
 * return true only for a confirmed choice. The file and colour dialogs are looked up by name at
 * each call, and a failed lookup looks to the caller like a cancel.
 */
#include "plugin/command_dialogs_win.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstdio>

#include "common/system_library_win.h"
#include "common/win32_guards_win.h"
#include "plugin/plugin_info.h"
#include "state/plugin_state.h"

// The full records, extension fields included, as the dialogs are called with.
static_assert(sizeof(OPENFILENAMEA) == 88, "OPENFILENAMEA of full size");
// Nine fields of four bytes each, which holds only where pointers and handles are 32 bits wide.
static_assert(sizeof(CHOOSECOLORA) == 36, "CHOOSECOLORA");

namespace {

// Label and patterns each end in a zero; the literal's own zero ends the list.
constexpr char kCommandFilter[] =
    "Executables\0*.COM;*.EXE;*.BAT;*.CMD;*.VBS;*.VBE;*.JS;*.JSE;*.WSF;*.WSH\0";
// Two pairs of label and patterns. The filter index counts pairs from 1, so the dialog opens on
// "Extractable Icons".
constexpr char kPictureFilter[] =
    "Extractable Icons\0*.EXE;*.ICO;*.ICL\0Image files\0*.BMP;*.GIF;*.JPG;*.TGA;*.PNG\0";

// The dialogs' library is loaded when a dialog first opens.
bool OpenFileDialog(OPENFILENAMEA& dialog) {
    const auto open = SystemFunction<decltype(&::GetOpenFileNameA)>("comdlg32.dll", "GetOpenFileNameA");
    if (!open) return false;
    // Entered only once there is a function to call, and left when the dialog has closed.
    DialogScope scope;
    return open(&dialog) != 0;
}

}  // namespace

bool ChooseCommandFile(HWND owner, const char* initialDirectory, CommandFileChoice& choice) {
    // The dialog takes the text it finds in this buffer as the initial file name, so it has to
    // start out empty.
    choice.path[0] = '\0';
    choice.title[0] = '\0';
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kCommandFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = choice.path;
    dialog.nMaxFile = sizeof choice.path;
    dialog.lpstrFileTitle = choice.title;
    dialog.nMaxFileTitle = sizeof choice.title;
    dialog.lpstrInitialDir = initialDirectory;
    // The must-exist flags of the picture dialog are left out, so a typed name is accepted even
    // when no such file is there.
    dialog.Flags = OFN_DONTADDTORECENT;
    const bool chosen = OpenFileDialog(dialog);
    // The buffers are the dialog's to fill; make sure they end.
    choice.path[sizeof choice.path - 1] = '\0';
    choice.title[sizeof choice.title - 1] = '\0';
    return chosen;
}

bool ChoosePictureFile(HWND owner, const char* initialDirectory, char (&path)[kPathBytes]) {
    path[0] = '\0';
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kPictureFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrInitialDir = initialDirectory;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
    const bool chosen = OpenFileDialog(dialog);
    path[sizeof path - 1] = '\0';
    return chosen;
}

bool ChooseFolder(char (&path)[kPathBytes]) {
    path[0] = '\0';
    BROWSEINFOA browse = {};
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    // The folder browser's item list comes from the task allocator.
    TaskMemory<LPITEMIDLIST> chosen([&] {
        // Ends with the lambda, so the scope covers the browser alone and not the path lookup
        // after it.
        DialogScope open;
        return SHBrowseForFolderA(&browse);
    }());
    if (!chosen) return false;
    // SHGetPathFromIDListA is told no buffer size and expects room for MAX_PATH characters, so it
    // gets a local buffer of that size and the result is copied from there.
    char found[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(chosen.Get(), found)) return false;
    found[sizeof found - 1] = '\0';
    CopyText(path, found);
    return true;
}

bool ChooseShellColor(COLORREF initial, COLORREF (&customColors)[16], COLORREF& chosen) {
    CHOOSECOLORA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetDesktopWindow();
    dialog.rgbResult = initial;
    dialog.lpCustColors = customColors;
    // CC_RGBINIT makes the dialog start from rgbResult; without it the initial colour would be
    // ignored.
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    const auto choose = SystemFunction<decltype(&::ChooseColorA)>("comdlg32.dll", "ChooseColorA");
    if (!choose) return false;
    {
        DialogScope open;
        if (choose(&dialog) != 1) return false;
    }
    // Reached only after OK, so a cancel or a failed lookup leaves the caller's colour as it was.
    chosen = dialog.rgbResult;
    return true;
}

// snprintf cuts a text that is too long and still ends it with a zero. The year is simply the
// first four characters of the release date, so that text must begin with it.
void FormatAboutText(char (&text)[1024]) {
    // The third line is the year of the release date and the makers.
    std::snprintf(text, sizeof text, "%s\r\n\r\n%.4s %s\r\n\r\n%s\r\n%s\r\n%s", kPluginNameVersion,
                  kPluginReleaseDate, kPluginAuthors, kPluginEmail, kPluginWebLink,
                  kPluginMeetingPlace);
}

void ShowAboutBox(HWND owner) {
    char text[1024];
    FormatAboutText(text);
    // MessageBoxA returns when the box is closed, so the scope lasts as long as the box is open.
    DialogScope open;
    MessageBoxA(owner, text, "About Quillet", MB_OK | MB_SETFOREGROUND);
}
