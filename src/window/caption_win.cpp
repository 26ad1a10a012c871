#include "window/caption_win.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "host/host_api.h"
#include "icons/icon_geometry.h"
#include "state/plugin_state.h"
#include "window/caption_layout.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Style colours are read from the current style file at every paint.
ShellColor ReadStyleColor(const char* key) {
    char styleFile[kPathBytes];
    CopyText(styleFile, stylePath(nullptr));
    return ReadColor(styleFile, key, "#FFFFFF");
}

bool FamilyNamed(const wchar_t* name, GdipFontFamily& family) {
    return name[0] && GdipCreateFontFamilyFromName(name, nullptr, family.Put()) == Ok && family;
}

bool FamilyNamed(const char* name, GdipFontFamily& family) {
    wchar_t wide[kCaptionUnits];
    ToWideText(name, wide);
    return FamilyNamed(wide, family);
}

// The caption's face, or when it is not installed the style's title font,
// then the system's default face for dialogs and menus, then the faces every
// system has: a caption never goes invisible for want of a font.
void FindCaptionFamily(const char* face, GdipFontFamily& family) {
    if (FamilyNamed(face, family) || FamilyNamed(g_style.titleFont, family)) return;
    LOGFONTW guiFont{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof guiFont, &guiFont) &&
        FamilyNamed(guiFont.lfFaceName, family)) {
        return;
    }
    for (const wchar_t* common : {L"Arial", L"Tahoma", L"Microsoft Sans Serif"}) {
        if (FamilyNamed(common, family)) return;
    }
}

// The font objects of one caption look, made at its first paint.
struct CaptionFont {
    std::string face;       // the caption's face
    std::string titleFace;  // the style's, which stands in when it is missing
    float emSize;
    INT style;
    GdipFontFamily family;
    GdipFont font;
};

// A few looks at most are in use at once; a set that uses more starts over.
constexpr std::size_t kMostCaptionFonts = 16;
std::vector<std::unique_ptr<CaptionFont>> g_captionFonts;
std::size_t g_captionFontsMade = 0;

// Null when no face can be found.
GpFont* KeptCaptionFont(const IconEntry& entry) {
    const float emSize = CaptionEmSize(entry.captionSize);
    const INT style = CaptionFontStyle(entry);
    for (const auto& kept : g_captionFonts) {
        if (kept->emSize == emSize && kept->style == style && kept->face == entry.captionFont &&
            kept->titleFace == g_style.titleFont) {
            return kept->font.Get();
        }
    }
    auto made = std::make_unique<CaptionFont>();
    made->face = entry.captionFont;
    made->titleFace = g_style.titleFont;
    made->emSize = emSize;
    made->style = style;
    FindCaptionFamily(entry.captionFont, made->family);
    if (made->family) {
        GdipCreateFont(made->family.Get(), emSize, style, UnitPixel, made->font.Put());
    }
    ++g_captionFontsMade;
    if (g_captionFonts.size() >= kMostCaptionFonts) g_captionFonts.clear();
    g_captionFonts.push_back(std::move(made));
    return g_captionFonts.back()->font.Get();
}

// Measured and drawn on one line with the same font and flags: the rectangle
// the measure gives holds the whole text, never wrapped. A cut text keeps its
// start.
GdipStringFormat g_wholeCaption, g_cutCaption;

GpStringFormat* CaptionFormat(bool cut) {
    GdipStringFormat& format = cut ? g_cutCaption : g_wholeCaption;
    if (!format) {
        GdipCreateStringFormat(StringFormatFlagsNoClip | StringFormatFlagsNoWrap, 0, format.Put());
        GdipSetStringFormatTrimming(format.Get(), StringTrimmingNone);
        GdipSetStringFormatAlign(format.Get(), cut ? StringAlignmentNear : StringAlignmentCenter);
    }
    return format.Get();
}

}  // namespace

void ReleaseCaptionFonts() {
    std::vector<std::unique_ptr<CaptionFont>>().swap(g_captionFonts);
    g_wholeCaption.Reset();
    g_cutCaption.Reset();
}

std::size_t CaptionFontsMade() { return g_captionFontsMade; }

bool ShowsCaption(const IconEntry& entry) { return entry.captionDisplay > 0 && entry.size >= 24; }

bool CaptionDrawsNothing(const IconEntry& entry) {
    return !ShowsCaption(entry) ||
           (entry.caption.c_str()[0] == '\0' && entry.rectDisp != 1 && entry.captionAngle == 0);
}

std::string CaptionLookKey(const IconEntry& entry, int clientWidth, int clientHeight) {
    if (CaptionDrawsNothing(entry)) return std::string();
    const StyleColorReader styleColor = ReadStyleColor;
    const IconGeometry geometry = IconGeometryOf(entry.size, g_style);
    char fields[200];
    std::snprintf(fields, sizeof fields, "%d|%d|%d|%d|%d|%d|%d|%08X|%08X|%d|%d|%d|%d|",
                  static_cast<int>(entry.size), static_cast<int>(entry.captionDisplay),
                  static_cast<int>(entry.captionSize), CaptionFontStyle(entry),
                  static_cast<int>(entry.captionAngle), static_cast<int>(entry.rectDisp),
                  static_cast<int>(entry.captionWeight), CaptionTextArgb(entry, styleColor),
                  CaptionRectArgb(entry, styleColor), clientWidth, clientHeight,
                  static_cast<int>(geometry.bevel), static_cast<int>(geometry.border));
    std::string key(fields);
    key += entry.captionFont.c_str();
    key += '\x1F';
    key += g_style.titleFont;
    key += '\x1F';
    key += entry.caption.c_str();
    return key;
}

void DrawCaption(GpGraphics* canvas, const IconEntry& entry, float clientWidth,
                 float clientHeight) {
    const StyleColorReader styleColor = ReadStyleColor;
    const ARGB textColor = CaptionTextArgb(entry, styleColor);

    GpFont* const font = KeptCaptionFont(entry);
    GdipSolidBrush textBrush;
    GdipCreateSolidFill(textColor, textBrush.Put());

    wchar_t text[kCaptionUnits];
    const int textUnits = ToWideText(entry.caption, text);
    const RectF unbounded(0.0f, 0.0f, 0.0f, 0.0f);
    RectF measured(0.0f, 0.0f, 0.0f, 0.0f);
    if (font) {
        GdipMeasureString(canvas, text, textUnits, font, &unbounded, CaptionFormat(false),
                          &measured, nullptr, nullptr);
    }
    const IconGeometry geometry = IconGeometryOf(entry.size, g_style);
    const CaptionPlace fitted =
        FitCaption(LayoutCaption(entry.captionDisplay, measured.Width, measured.Height, clientWidth,
                                 clientHeight, geometry.bevel, geometry.border),
                   clientWidth, geometry.border, entry.captionAngle);
    const FloatRect& place = fitted.rect;
    GpStringFormat* const format = CaptionFormat(fitted.cut);
    std::wstring drawn(text, static_cast<std::size_t>(textUnits));
    if (fitted.cut && font) {
        // A cut text keeps its start, and an ellipsis says there is more (the
        // tooltip holds the whole text). Cut here: Wine's GDI+ trims without
        // one.
        const std::u16string units(drawn.begin(), drawn.end());
        const auto widthWith = [&](std::size_t count) {
            const std::wstring candidate = drawn.substr(0, count) + L"\u2026";
            RectF box(0.0f, 0.0f, 0.0f, 0.0f);
            GdipMeasureString(canvas, candidate.c_str(), static_cast<INT>(candidate.size()), font,
                              &unbounded, format, &box, nullptr, nullptr);
            return box.Width;
        };
        drawn = drawn.substr(0, UnitsBeforeEllipsis(units, place.width, widthWith)) + L"\u2026";
    }

    const ARGB rectColor = CaptionRectArgb(entry, styleColor);
    GdipPen pen;
    GdipCreatePen1(rectColor, 1.0f, UnitWorld, pen.Put());
    GdipSolidBrush rectBrush;
    GdipCreateSolidFill(rectColor, rectBrush.Put());

    if (entry.captionAngle != 0) {
        GdipRotateWorldTransform(canvas, -static_cast<REAL>(entry.captionAngle), MatrixOrderPrepend);
    }
    if (entry.rectDisp == 1) {
        GdipDrawRectangle(canvas, pen.Get(), place.x, place.y, place.width, place.height);
        GdipFillRectangle(canvas, rectBrush.Get(), place.x, place.y, place.width, place.height);
    }
    if (font) {
        // The text is centred in its rectangle widened by an em on each side:
        // the same place, but room for the last glyph where the measure came
        // out a little short (Wine's does for "I10" in Liberation Sans).
        // A cut text starts at its rectangle's left, with the em on its right.
        const REAL em = CaptionEmSize(entry.captionSize);
        const RectF layout = fitted.cut ? RectF(place.x, place.y, place.width + em, place.height)
                                        : RectF(place.x - em, place.y, place.width + 2 * em, place.height);
        GdipDrawString(canvas, drawn.c_str(), static_cast<INT>(drawn.size()), font, &layout, format,
                       textBrush.Get());
    }
}
