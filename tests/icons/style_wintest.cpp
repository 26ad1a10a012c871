// The style metrics under Wine: every key with its default, the parent
// texture rule, and the ownership of the parsed texture record.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/texture_item.h"
#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "icons/style_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"

// Live blocks of the texture record's size, so that a test can see how many
// records exist. Nothing else in these tests allocates exactly 304 bytes.
namespace {
// The most records that can be counted at once; with every slot taken, Note leaves a further block
// out.
constexpr int kSlots = 64;
// A plain array, because a container would allocate through the operator new below and so call
// back into Note. It is zero before any constructor runs, so allocations made before main find it
// ready.
void* g_recordSized[kSlots];

// Keeps a block in the first free slot if it has the record's size. Null is passed over, as the
// nothrow form below hands on what malloc returned without a check.
void Note(void* block, std::size_t size) {
    if (!block || size != sizeof(TextureItem)) return;
    for (void*& slot : g_recordSized) {
        if (!slot) {
            slot = block;
            return;
        }
    }
}
// Called for every block that is freed, since plain delete does not know the size. A block that
// was not noted matches no slot, and null only matches slots that are already empty.
void Forget(void* block) {
    for (void*& slot : g_recordSized) {
        if (slot == block) slot = nullptr;
    }
}
int LiveTextureRecords() {
    int live = 0;
    for (void* slot : g_recordSized) live += slot != nullptr;
    return live;
}
}  // namespace

// These replace the global operators for the whole test program, so the plugin code linked into it
// is counted too. The array forms need no replacement: the library's own call these.
void* operator new(std::size_t size) {
    // A request for 0 bytes must still give a pointer that is not null, which malloc(0) does not
    // promise.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    Note(block, size);
    return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* block = std::malloc(size ? size : 1);
    Note(block, size);
    return block;
}
void operator delete(void* block) noexcept {
    // Forgotten before it is freed, so that no slot holds an address which malloc may already have
    // given out again.
    Forget(block);
    std::free(block);
}
// Both remaining forms lead to the one above. Memory from malloc has to go back through free,
// whichever form of delete the compiler picks.
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }

namespace {

using Style = PluginTest;

TEST_F(Style, EveryKeyMissingGivesTheDefaults) {
    ASSERT_EQ(Start(), 0);  // no style file at all
    // The path is recorded even though no file is there.
    EXPECT_STREQ(g_style.styleFile, Host().stylePath.c_str());
    EXPECT_EQ(g_style.buttonColor, 0x000000u);
    EXPECT_EQ(g_style.buttonColorTo, 0xFFFFFFu);
    EXPECT_EQ(g_style.borderColor, 0x000000u);
    EXPECT_EQ(g_style.titleColor, 0xFFFFFFu);
    EXPECT_EQ(g_style.titleTextColor, 0x000000u);
    EXPECT_STREQ(g_style.titleFont, "Arial");
    EXPECT_EQ(g_style.fontHeight, 15);
    EXPECT_EQ(g_style.bevelWidth, 1);
    EXPECT_EQ(g_style.borderWidth, 1);
    ASSERT_NE(g_style.texture, nullptr);
    EXPECT_EQ(g_style.texture->gradientType, 1);  // "Flat Gradient Vertical"
    EXPECT_EQ(g_style.texture->followsParent, 0);

    // Icons read afterwards take the style's defaults; the window is size + 4.
    ASSERT_TRUE(ReadIcon(true));
    const IconEntry& icon = g_icons[0];
    EXPECT_EQ(icon.rectColor, 0xFFFFFFu);
    EXPECT_EQ(icon.captionColor, 0x000000u);
    EXPECT_STREQ(icon.captionFont, "Arial");
    EXPECT_EQ(icon.captionSize, 15);
    EXPECT_EQ(WindowRect(icon.hwnd).right - WindowRect(icon.hwnd).left, 36);
}

TEST_F(Style, EveryKeyIsRead) {
    WriteStyle(
        "toolbar.button: Raised Gradient Diagonal\n"
        "toolbar.button.color: #102030\n"
        "toolbar.button.colorTo: #405060\n"
        "toolbar.color: #FF0000\n"
        "toolbar.colorTo: #00FF00\n"
        "toolbar: Solid\n"
        "borderColor: #0A0B0C\n"
        "menu.title.color: #ABCDEF\n"
        "menu.title.textColor: #123\n"
        "menu.title.font: Liberation Serif\n"
        "toolbar.fontHeight: 12\n"
        "bevelWidth: 2\n"
        "borderWidth: 3\n");
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g_style.buttonColor, 0x302010u);  // red in the lowest byte
    EXPECT_EQ(g_style.buttonColorTo, 0x605040u);
    EXPECT_EQ(g_style.borderColor, 0x0C0B0Au);
    EXPECT_EQ(g_style.titleColor, 0xEFCDABu);
    // The short form doubles each digit: #123 stands for #112233, which is 0x332211 with red
    // lowest.
    EXPECT_EQ(g_style.titleTextColor, 0x332211u);
    EXPECT_STREQ(g_style.titleFont, "Liberation Serif");
    EXPECT_EQ(g_style.fontHeight, 12);
    EXPECT_EQ(g_style.bevelWidth, 2);
    EXPECT_EQ(g_style.borderWidth, 3);
    ASSERT_NE(g_style.texture, nullptr);
    // The button has a texture of its own, so the toolbar's "Solid" and its two colours, present
    // in the same file, must leave no trace in these values.
    EXPECT_EQ(g_style.texture->gradientType, 2);
    EXPECT_EQ(g_style.texture->followsParent, 0);

    // A record filled by hand, without any reading of a file. The window still takes its frame
    // from the style: 32 + 2 * (2 + 3) = 42.
    IconEntry entry{};
    entry.size = 32;
    ASSERT_TRUE(CreateIconWindow(entry));
    EXPECT_EQ(WindowRect(g_icons[0].hwnd).right - WindowRect(g_icons[0].hwnd).left, 42);
}

TEST_F(Style, ButtonThatFollowsItsParentTakesTheToolbarOnce) {
    // The button's own colours are given in every case, so that an expected colour from the
    // toolbar shows they were set aside. #FF0000 from the toolbar becomes 0x0000FF, and a missing
    // toolbar colour gives black or white, not the button's value.
    const std::string common =
        "toolbar.button.color: #102030\n"
        "toolbar.button.colorTo: #405060\n"
        "borderColor: #0A0B0C\n"
        "menu.title.color: #ABCDEF\n"
        "menu.title.font: Liberation Serif\n"
        "toolbar.fontHeight: 12\n"
        "bevelWidth: 2\n"
        "borderWidth: 3\n";
    // followsParent is 1 only in the last case: the toolbar is asked once, and if it follows its
    // own parent the search ends there, with the mark left in the record.
    struct Case {
        const char* name;
        std::string style;
        uint32_t color, colorTo;
        int gradientType;
        unsigned char followsParent;
    } cases[] = {
        {"toolbar given",
         common + "toolbar.button: ParentRelative\ntoolbar.color: #FF0000\n"
                  "toolbar.colorTo: #00FF00\ntoolbar: Raised Gradient Pyramid\n",
         0x0000FFu, 0x00FF00u, 7, 0},
        {"toolbar keys missing", common + "toolbar.button: parentrelative\n", 0x000000u, 0xFFFFFFu, 1, 0},
        {"toolbar follows too: not looked at",
         common + "toolbar.button: ParentRelative\ntoolbar: ParentRelative Solid\n"
                  "toolbar.color: #FF0000\n",
         0x0000FFu, 0xFFFFFFu, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStyle(c.style);
        // Style texts follow one another quickly here, and without this ReadStyle could be given
        // the cached one.
        RcClearCache();
        ReadStyle();
        EXPECT_EQ(g_style.buttonColor, c.color);
        EXPECT_EQ(g_style.buttonColorTo, c.colorTo);
        ASSERT_NE(g_style.texture, nullptr);
        EXPECT_EQ(g_style.texture->gradientType, c.gradientType);
        EXPECT_EQ(g_style.texture->followsParent, c.followsParent);
        // The parent rule concerns the button alone, so the other keys come out the same in each
        // case. The title's text colour is not in the common part and stays at its default.
        EXPECT_EQ(g_style.borderColor, 0x0C0B0Au);
        EXPECT_EQ(g_style.titleColor, 0xEFCDABu);
        EXPECT_EQ(g_style.titleTextColor, 0x000000u);
        EXPECT_STREQ(g_style.titleFont, "Liberation Serif");
        EXPECT_EQ(g_style.fontHeight, 12);
        EXPECT_EQ(g_style.bevelWidth, 2);
        EXPECT_EQ(g_style.borderWidth, 3);
    }
    // This test calls neither Start nor Stop, so it gives the record back itself.
    ReleaseStyleTexture();
}

TEST_F(Style, OneTextureRecordLivesAcrossReadsUntilTheEnd) {
    // With a button that follows its parent, one read has two textures to parse, the button's and
    // the toolbar's. Only one record may be left after it.
    WriteStyle("toolbar.button: ParentRelative\ntoolbar: Flat Solid\n");
    // Counted before Start, so that the checks below measure only what the plugin adds.
    const int before = LiveTextureRecords();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(LiveTextureRecords(), before + 1);
    for (int read = 0; read < 3; ++read) ReadStyle();
    EXPECT_EQ(LiveTextureRecords(), before + 1);
    // The same count for the other path, where the button's own texture is used and the toolbar is
    // not needed.
    WriteStyle("toolbar.button: Raised Gradient Vertical\n");
    RcClearCache();
    ReadStyle();
    ReadStyle();
    EXPECT_EQ(LiveTextureRecords(), before + 1);
    Stop();
    EXPECT_EQ(g_style.texture, nullptr);
    EXPECT_EQ(LiveTextureRecords(), before);
}

TEST_F(Style, NewStyleReachesOnlyIconsReadAfterIt) {
    WriteStyle("menu.title.color: #111111\nmenu.title.textColor: #222222\n"
               "menu.title.font: Old Font\ntoolbar.fontHeight: 11\n");
    // Only a command is given, so the colours, font and size of this icon come from the style in
    // force when it is read.
    WriteTextFile(ProgramDirectory() + "quillet.rc", "quillet.icon1.cmd: C:\\one.exe\r\n");
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 1u);
    // Saved once under the old style, which writes the values taken from it into the file. The
    // second save, under the new style, must give the same bytes.
    SaveSettings();
    const std::string saved = ReadTextFile(g_settings.settingsPath);

    WriteStyle("menu.title.color: #AAAAAA\nmenu.title.textColor: #BBBBBB\n"
               "menu.title.font: New Font\ntoolbar.fontHeight: 22\nbevelWidth: 4\n");
    RcClearCache();
    ReadStyle();
    const IconEntry& old = g_icons[0];
    EXPECT_EQ(old.rectColor, 0x111111u);
    EXPECT_EQ(old.captionColor, 0x222222u);
    EXPECT_STREQ(old.captionFont, "Old Font");
    EXPECT_EQ(old.captionSize, 11);
    SaveSettings();
    EXPECT_EQ(ReadTextFile(g_settings.settingsPath), saved);

    // The settings file has no icon 2, so this one is made from defaults, now those of the new
    // style. The new style leaves out borderWidth, which falls back to 1.
    ASSERT_TRUE(ReadIcon(true));
    const IconEntry& fresh = g_icons[1];
    EXPECT_EQ(fresh.rectColor, 0xAAAAAAu);
    EXPECT_EQ(fresh.captionColor, 0xBBBBBBu);
    EXPECT_STREQ(fresh.captionFont, "New Font");
    EXPECT_EQ(fresh.captionSize, 22);
    EXPECT_EQ(WindowRect(fresh.hwnd).right - WindowRect(fresh.hwnd).left, 32 + 2 * (4 + 1));
}

TEST_F(Style, BadStyleFilesGiveDefaultsWithoutACrash) {
    const std::string longLine(100000, 'x');
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"NUL bytes", std::string("bevelWidth: \0 7\nmenu.title.font: \0\n", 36)},
        {"long lines", "menu.title.font: " + longLine + "\ntoolbar.button: " + longLine +
                           "\nbevelWidth: " + longLine + "\n"},
        {"junk values", "bevelWidth: wide\nborderWidth: 99999999999\ntoolbar.button.color: #12\n"
                        "menu.title.color: red\ntoolbar.button: ParentRelative\ntoolbar: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteStyle(c.text);
        RcClearCache();
        ReadStyle();
        ASSERT_NE(g_style.texture, nullptr);
        // strnlen gives the full size when it finds no NUL, so a smaller result proves that the
        // cut font name is still terminated.
        EXPECT_LT(strnlen(g_style.titleFont, sizeof g_style.titleFont), sizeof g_style.titleFont);
    }
    // These values belong to the last row, so the order of the table matters. "wide", "#12" and
    // "red" cannot be read and give the defaults, while 99999999999 is a number and stops at
    // INT_MAX.
    EXPECT_EQ(g_style.bevelWidth, 1);
    EXPECT_EQ(g_style.borderWidth, INT_MAX);
    EXPECT_EQ(g_style.buttonColor, 0x000000u);
    EXPECT_EQ(g_style.titleColor, 0xFFFFFFu);
    ReleaseStyleTexture();
}

}  // namespace
