// The verbs of the "@Quillet" command language. A dialog opened by one runs a
// message loop in which further commands, drops and style changes are
// handled, so no icon record is held across a dialog, a message sent out or an
// operation that adds or removes icons: icons are addressed by index and
// looked up again afterwards.
#include "plugin/verbs_win.h"

#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "drive/drive_win.h"
#include "host/host_api.h"
#include "icons/icon_geometry.h"
#include "icons/icon_paths.h"
#include "icons/icon_set_win.h"
#include "icons/placement_win.h"
#include "icons/settings_win.h"
#include "plugin/autosave_win.h"
#include "plugin/broadcast_parse.h"
#include "plugin/command.h"
#include "plugin/command_dialogs_win.h"
#include "plugin/relayout_win.h"
#include "state/plugin_state.h"
#include "window/picture_cache_win.h"
#include "window/icon_drop_win.h"
#include "window/icon_window_win.h"

namespace {

// Null when the index is past the end. The pointer goes into the vector's storage, so it is good
// only until an icon is added or removed.
IconEntry* IconAt(unsigned index) { return index < g_icons.size() ? &g_icons[index] : nullptr; }

// The icon at the index, if it is still the one with this window: a dialog's
// result is applied only to the icon it was opened for.
IconEntry* SameIconAt(unsigned index, HWND window) {
    // The index alone is not enough. If icon 2 is deleted while its dialog is open, the old icon 3
    // moves to index 2; its window differs, so the result is dropped instead of landing on the
    // neighbour.
    IconEntry* icon = IconAt(index);
    return icon && icon->hwnd == window ? icon : nullptr;
}

// Any value other than 0 counts as set: a flag holding 2 goes to 0, and the next flip makes it 1.
void Flip(unsigned char& flag) { flag = flag ? 0 : 1; }

void RepaintAllIcons() {
    for (size_t i = 0; i < g_icons.size(); ++i) RepaintIcon(g_icons[i]);
}

// Without layered windows the command does nothing at all, so the stored setting keeps its value.
// Otherwise every window gets its style before the first one is repainted.
void ToggleAlpha() {
    if (!g_plugin.layeredSupported) return;
    Flip(g_settings.transparencyEnabled);
    for (size_t i = 0; i < g_icons.size(); ++i) ApplyIconWindowStyle(g_icons[i]);
    RepaintAllIcons();
}

// The level is stored as written; drawing clamps it.
void SetAlphaLevel(const char* level) {
    g_settings.transparencyLevel = static_cast<int32_t>(ParseDecimal(level));
    RepaintAllIcons();
}

// Everything needed from the record is copied to locals before the window is moved. MoveWindow
// sends messages, and so does SLIT_UPDATE, so the reference must not be used after them. The size
// is stored as the command gave it; IconWindowEdge turns it into the edge of the window.
void ResizeIcon(IconEntry& icon, int size) {
    icon.size = size;
    const HWND window = icon.hwnd;
    const bool docked = IsDocked(icon);
    const int edge = IconWindowEdge(icon.size, g_style);
    const ShownPlace place = ShownPlaceOf(icon);
    {
        // The scope covers the move alone and ends before the slit is told. Its second argument
        // says whether the icon is shown exactly at its stored x and y.
        PluginPlacementScope placing(window, place.x == icon.x && place.y == icon.y);
        MoveWindow(window, place.x, place.y, edge, edge, TRUE);
    }
    // The slit is told after the move, when the window already has its new edge.
    if (docked) SendMessageA(g_plugin.slitWindow, SLIT_UPDATE, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
}

void ToggleOnTop(IconEntry& icon) {
    Flip(icon.alwaysOnTop);
    // The four zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE: only the stacking changes,
    // and the focus stays where it is.
    SetWindowPos(icon.hwnd, icon.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void ToggleTransparentBack(IconEntry& icon) {
    // Docking sets transBack to 0 where layered windows exist, and this check keeps the flag from
    // being turned on again while the icon is docked.
    if (!g_plugin.layeredSupported || IsDocked(icon)) return;
    Flip(icon.transBack);
    ApplyIconWindowStyle(icon);
    RepaintIcon(icon);
}

void ToggleSlit(IconEntry& icon) {
    if (!g_plugin.slitWindow) return;
    // The flag changes before any style or message: IsDocked and DrawnAsDocked go by it, so code
    // that runs while the slit handles the message already sees the new state. The window handle
    // is kept because it still identifies the icon if the records move.
    Flip(icon.inSlit);
    const HWND window = icon.hwnd;
    if (icon.inSlit) {
        if (g_plugin.layeredSupported) {
            // Docking loses the transparent back for good: undocking does not set it again. The
            // style is applied before SLIT_ADD, so the slit receives a window already styled as a
            // docked one.
            icon.transBack = 0;
            ApplyIconWindowStyle(icon);
        }
        SendMessageA(g_plugin.slitWindow, SLIT_ADD, 0, reinterpret_cast<LPARAM>(window));
    } else {
        SendMessageA(g_plugin.slitWindow, SLIT_REMOVE, 0, reinterpret_cast<LPARAM>(window));
        // The slit may have re-entered the plugin meanwhile.
        const int current = FindIconIndex(window);
        if (current < 0) return;
        // The style is set only after the slit has let go of the window, and on the record just
        // looked up, because the reference passed in may no longer be valid.
        if (g_plugin.layeredSupported) ApplyIconWindowStyle(g_icons[current]);
        // Back where it stood on the desktop: moves in the slit never changed that.
        const ShownPlace place = ShownPlaceOf(g_icons[current]);
        SetWindowPos(window, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Toggle(unsigned index, const char* argument) {
    // This reference is safe to pass on only because nothing here uses it after the helper
    // returns. ToggleSlit sends messages that can change the set, so a line added after the switch
    // would have to look the icon up again.
    IconEntry& icon = g_icons[index];
    switch (MatchToggleTarget(argument)) {
        case ToggleTarget::kOnTop: ToggleOnTop(icon); break;
        case ToggleTarget::kSnap: Flip(icon.snapWindow); break;
        case ToggleTarget::kTrans: ToggleTransparentBack(icon); break;
        case ToggleTarget::kSlit: ToggleSlit(icon); break;
        case ToggleTarget::kNone: break;
    }
}

void SetCommandFromDialog(unsigned index) {
    const HWND window = g_icons[index].hwnd;
    char initialDirectory[kPathBytes];
    // Copied because the dialog runs a message loop: the record may move or be deleted while the
    // dialog still uses the folder.
    CopyText(initialDirectory, g_icons[index].workingdir);
    CommandFileChoice choice;
    const bool chosen = ChooseCommandFile(window, initialDirectory, choice);

    IconEntry* icon = SameIconAt(index, window);
    if (!icon) return;
    if (chosen) {
        // The two tests are independent and the file wins. A title "@Foo" whose path names no file
        // makes both command and caption "@Foo" and keeps the working folder. If the path does
        // exist, it replaces the command, the caption comes from the title, and the working folder
        // is taken from the new command. A title without '@' and without a file changes nothing.
        if (IsBroadcastCommand(choice.title)) {
            CopyStorableText(icon->cmd, choice.title);
            CopyStorableText(icon->caption, choice.title);
        }
        if (FileExists(choice.path)) {
            CopyStorableText(icon->cmd, choice.path);
            CaptionFromFileTitle(choice.title, icon->caption);
            MakeStorableText(icon->caption);
            DirectoryOf(icon->cmd, icon->workingdir);
        }
    }
    // Runs after a cancelled dialog as well. It follows the assignments because the command may
    // have just changed.
    UpdateDropAcceptance(*icon);
    RepaintIcon(*icon);
}

// Which picture field a picture dialog fills.
enum class PictureField { kIco, kSecondIcon };

void SetPictureFromDialog(unsigned index, PictureField field) {
    const HWND window = g_icons[index].hwnd;
    char initialDirectory[kPathBytes];
    CopyText(initialDirectory, g_icons[index].workingdir);
    char path[kPathBytes];
    const bool chosen = ChoosePictureFile(window, initialDirectory, path);

    IconEntry* icon = SameIconAt(index, window);
    if (!icon) return;
    // Both members are PathText, so the conditional yields the chosen field itself and the copy
    // writes straight into the record. After a cancel, path is not read.
    if (chosen) CopyStorableText(field == PictureField::kIco ? icon->ico : icon->secondIcon, path);
    RepaintIcon(*icon);
}

void SetFolderFromBrowser(unsigned index) {
    const HWND window = g_icons[index].hwnd;
    char path[kPathBytes];
    const bool chosen = ChooseFolder(path);

    IconEntry* icon = SameIconAt(index, window);
    if (!icon) return;
    // Only the command changes here; unlike a choice in the file dialog, a folder leaves the
    // caption and the working folder as they were.
    if (chosen) CopyStorableText(icon->cmd, path);
    UpdateDropAcceptance(*icon);
    RepaintIcon(*icon);
}

void Set(unsigned index, const char* argument) {
    switch (MatchSetTarget(argument)) {
        case SetTarget::kCmd: SetCommandFromDialog(index); break;
        case SetTarget::kIco: SetPictureFromDialog(index, PictureField::kIco); break;
        case SetTarget::kPath: SetFolderFromBrowser(index); break;
        case SetTarget::kNone: break;
    }
}

// The one-second media poll runs exactly while the icon manages its drive.
// Without it the second picture is not shown.
void ToggleManageCdrom(unsigned index) {
    IconEntry& icon = g_icons[index];
    Flip(icon.manageCdrom);
    if (icon.manageCdrom) {
        // The timer belongs to the icon's own window. Setting it again under the same id replaces
        // it instead of adding a second one, so each icon has at most one poll running.
        SetTimer(icon.hwnd, kMediaPollTimer, kMediaPollPeriodMs, nullptr);
    } else {
        KillTimer(icon.hwnd, kMediaPollTimer);
    }
    RepaintIcon(icon);
}

void EjectIconDrive(unsigned index) {
    const HWND window = g_icons[index].hwnd;
    // The drive is the first character of the command: "D:\setup.exe" passes 'D'. The icon is then
    // looked up again by index and window before it is repainted.
    EjectDriveSoon(g_icons[index].cmd[0]);
    if (IconEntry* icon = SameIconAt(index, window)) RepaintIcon(*icon);
}

// Which colour a colour dialog sets.
enum class ColorField { kCaption, kRectangle };

void SetColorFromDialog(unsigned index, ColorField field) {
    const HWND window = g_icons[index].hwnd;
    const bool caption = field == ColorField::kCaption;
    // The starting colour is read before the dialog opens, while the record is known to be valid.
    // Captions and rectangles each have their own custom colours in g_plugin, so the two dialogs
    // do not mix their palettes.
    const COLORREF initial = caption ? g_icons[index].captionColor : g_icons[index].rectColor;
    COLORREF chosen = 0;
    const bool confirmed = ChooseShellColor(
        initial, caption ? g_plugin.captionCustomColors : g_plugin.rectCustomColors, chosen);

    IconEntry* icon = SameIconAt(index, window);
    if (!icon) return;
    if (confirmed) {
        if (caption) {
            icon->captionColor = chosen;
        } else {
            icon->rectColor = chosen;
            // Choosing a rectangle colour also resets typeRectColor to 0; choosing a caption
            // colour leaves typeCapColor as it was.
            icon->typeRectColor = 0;
        }
    }
    RepaintIcon(*icon);
}

// "Clear Cap" empties the caption, not the arguments: a command that names the
// caption must not throw away the icon's arguments.
void Clear(unsigned index, const char* argument) {
    IconEntry& icon = g_icons[index];
    switch (MatchClearTarget(argument)) {
        case ClearTarget::kIco:
            icon.ico.Clear();
            RepaintIcon(icon);
            break;
        case ClearTarget::kArgs: icon.arguments.Clear(); break;
        case ClearTarget::kCap:
            icon.caption.Clear();
            RepaintIcon(icon);
            break;
        case ClearTarget::kNone: break;
    }
}

void EditSettings() {
    char editor[kPathBytes];
    CopyText(editor, g_settings.editor);
    // Quoted when it holds a blank, so that the editor gets the path as one argument.
    char argument[kPathBytes + 2];
    // The buffer is two bytes longer than a path to leave room for the pair of quotes.
    EditorArgumentFor(g_settings.settingsPath, argument);
    // The editor opens what the user sees.
    SavePendingChanges();
    KVExecute(nullptr, "", editor, argument, "", 1, true);
}

void RunSettingsCommand(const char* action) {
    switch (MatchRcAction(action)) {
        case RcAction::kRead:
            ForgetSystemIcons();
            ReloadSettingsNow();
            break;
        case RcAction::kWrite: WriteSettingsNow(); break;
        case RcAction::kEdit: EditSettings(); break;
        case RcAction::kNone: break;
    }
}

// Sets a field of the icon from the command's argument and repaints it.
template <typename Field>
void StoreAndRepaint(unsigned index, Field IconEntry::*field, Field value) {
    // Field is deduced from both the member pointer and the value, and the two must agree. That is
    // why callers cast enumerators and parsed numbers to int32_t first.
    IconEntry& icon = g_icons[index];
    icon.*field = value;
    RepaintIcon(icon);
}

void StoreNumber(unsigned index, int32_t IconEntry::*field, const char* argument) {
    StoreAndRepaint(index, field, static_cast<int32_t>(ParseDecimal(argument)));
}

void FlipAndRepaint(unsigned index, unsigned char IconEntry::*flag) {
    IconEntry& icon = g_icons[index];
    Flip(icon.*flag);
    RepaintIcon(icon);
}

// Bytes is deduced from the member, so one function serves texts of different capacity, and the
// copy is bound to the size of the field it fills.
template <std::size_t Bytes>
void StoreText(unsigned index, BoundedText<Bytes> IconEntry::*field, const char* argument,
               bool repaint) {
    IconEntry& icon = g_icons[index];
    CopyStorableText(icon.*field, argument);
    if (repaint) RepaintIcon(icon);
}

}  // namespace

// The verbs that address an icon use g_icons[index] without testing it, so an index past the end
// must be refused before this call. Verbs for the whole plugin, such as kAlpha or kUndo, ignore
// the index.
void RunVerb(Verb verb, unsigned index, const CommandWords& words) {
    const char* rest = words.rest;
    switch (verb) {
        case Verb::kAbout: ShowAboutBox(g_plugin.hostWindow); break;
        case Verb::kAlpha: ToggleAlpha(); break;
        // This verb addresses no icon, so the word that holds an index elsewhere holds the level
        // here. kRc reads its action from the same word.
        case Verb::kAlphaLevel: SetAlphaLevel(words.indexWord); break;
        case Verb::kAddIcon: ReadIcon(true); break;
        case Verb::kDelIcon: DeleteIcon(index); break;
        case Verb::kSize: ResizeIcon(g_icons[index], ParseDecimal(rest)); break;
        case Verb::kCapDis:
            StoreAndRepaint(index, &IconEntry::captionDisplay,
                            static_cast<int32_t>(CaptionDisplayFrom(ParseDecimal(rest))));
            break;
        case Verb::kRectDis:
            // Takes no argument: each command steps on from the value the icon has now. kCapDis
            // instead maps the number it is given through CaptionDisplayFrom before storing it.
            StoreAndRepaint(index, &IconEntry::rectDisp,
                            static_cast<int32_t>(NextRectDisp(g_icons[index].rectDisp)));
            break;
        case Verb::kToggle: Toggle(index, rest); break;
        case Verb::kSet: Set(index, rest); break;
        case Verb::kCdrom: ToggleManageCdrom(index); break;
        case Verb::kCdromOpen: EjectIconDrive(index); break;
        case Verb::kCdromSecondIcon: SetPictureFromDialog(index, PictureField::kSecondIcon); break;
        case Verb::kCap: StoreText(index, &IconEntry::caption, rest, true); break;
        case Verb::kCapWeight: StoreNumber(index, &IconEntry::captionWeight, rest); break;
        case Verb::kCapItalic: FlipAndRepaint(index, &IconEntry::italic); break;
        case Verb::kCapUnder: FlipAndRepaint(index, &IconEntry::underline); break;
        case Verb::kCapStrike: FlipAndRepaint(index, &IconEntry::strikeout); break;
        case Verb::kCapAngle: StoreNumber(index, &IconEntry::captionAngle, rest); break;
        case Verb::kRotateFlip: StoreNumber(index, &IconEntry::rotateFlip, rest); break;
        case Verb::kSaturation: StoreNumber(index, &IconEntry::saturation, rest); break;
        case Verb::kHue: StoreNumber(index, &IconEntry::hue, rest); break;
        case Verb::kTypeRectColor: StoreNumber(index, &IconEntry::typeRectColor, rest); break;
        case Verb::kTypeCapColor: StoreNumber(index, &IconEntry::typeCapColor, rest); break;
        case Verb::kCapColor: SetColorFromDialog(index, ColorField::kCaption); break;
        case Verb::kRectColor: SetColorFromDialog(index, ColorField::kRectangle); break;
        case Verb::kFont: StoreText(index, &IconEntry::captionFont, rest, true); break;
        case Verb::kArg: StoreText(index, &IconEntry::arguments, rest, true); break;
        case Verb::kCapSize: StoreNumber(index, &IconEntry::captionSize, rest); break;
        case Verb::kClear: Clear(index, rest); break;
        case Verb::kRc: RunSettingsCommand(words.indexWord); break;
        // Only the setting changes; no icon is moved or repainted here.
        case Verb::kSnapIcons: Flip(g_settings.snapIcons); break;
        case Verb::kUndo: UndoLastChange(); break;
        case Verb::kRedo: RedoChange(); break;
        case Verb::kNone: break;
    }
}

