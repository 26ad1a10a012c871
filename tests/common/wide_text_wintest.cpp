/*
 * Checks that WideText turns narrow text into wide characters at its full length, 4095 characters
 * in the longest case, and gives an empty string for empty text and for a null pointer.
 */
#include "common/wide_text_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideText, ConvertsTheWholeTextWithoutTerminator) {
    struct Case {
        const char* label;
        std::string text;
        std::wstring expected;
    };
    const Case cases[] = {
        {"plain", "Quill", L"Quill"},
        {"empty", "", L""},
        {"past any caption buffer", std::string(4095, 'c'), std::wstring(4095, L'c')},
        {"one byte of the Western code page", "caf\xE9", L"caf\x00E9"},
        {"a path", "C:\\Quillet\\quillet.rc", L"C:\\Quillet\\quillet.rc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring wide = WideText(c.text.c_str());
        EXPECT_EQ(wide, c.expected);
        // A std::wstring can count a terminator into its length, so the whole string is searched.
        EXPECT_EQ(wide.find(L'\0'), std::wstring::npos);
    }
    EXPECT_EQ(WideText(nullptr), L"");
}

}  // namespace
