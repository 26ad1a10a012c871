#include "icons/style_win.h"

#include <new>

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "state/plugin_state.h"

namespace {

// The texture text being parsed: a copy, since the shell's reader owns what it
// hands out only until its next call.
char g_textureText[4096];

// Replaces the owned texture record by a fresh one parsed from the text.
void ParseTexture(const char* key) {
    CopyText(g_textureText, ReadString(g_style.styleFile, key, "Flat Gradient Vertical"));
    ReleaseStyleTexture();
    g_style.texture = new (std::nothrow) TextureItem{};
    if (g_style.texture) ParseItem(g_textureText, g_style.texture);
}

}  // namespace

void ReleaseStyleTexture() {
    delete g_style.texture;
    g_style.texture = nullptr;
}

void ReadStyle() {
    ++g_styleReads;
    CopyText(g_style.styleFile, stylePath(nullptr));
    const char* file = g_style.styleFile;
    g_style.buttonColor = ReadColor(file, "toolbar.button.color:", "#000000");
    g_style.titleTextColor = ReadColor(file, "menu.title.textColor:", "#000000");
    g_style.titleColor = ReadColor(file, "menu.title.color:", "#FFFFFF");
    CopyText(g_style.titleFont, ReadString(file, "menu.title.font:", "Arial"));
    g_style.buttonColorTo = ReadColor(file, "toolbar.button.colorTo:", "#FFFFFF");
    g_style.borderColor = ReadColor(file, "borderColor:", "#000000");
    g_style.fontHeight = ReadInt(file, "toolbar.fontHeight", 15);
    ParseTexture("toolbar.button:");
    if (g_style.texture && g_style.texture->followsParent) {
        g_style.buttonColor = ReadColor(file, "toolbar.color:", "#000000");
        g_style.buttonColorTo = ReadColor(file, "toolbar.colorTo:", "#FFFFFF");
        ParseTexture("toolbar:");
    }
    g_style.bevelWidth = ReadInt(file, "bevelWidth:", 1);
    g_style.borderWidth = ReadInt(file, "borderWidth:", 1);
}
