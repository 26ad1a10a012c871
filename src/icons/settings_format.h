// The bytes of the settings file, built from the settings and the icon set.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "state/global_settings.h"
#include "state/icon_entry.h"

// The whole file: the plugin-wide lines, then one block per icon numbered from
// 1 in set order, every line ended by "\r\n". Without the layered capability
// the transparency lines and the icons' "transback:" lines are left out.
// A CR or LF inside a text value is written as a blank, so that no value can
// start a line of its own.
std::string FormatSettingsFile(const GlobalSettings& settings, const IconSet& icons, bool layered);

// Storage for the bytes of the settings file that is kept from one save to the
// next: it grows to the largest file written and never clears what it holds,
// so a save writes its bytes once, into memory that is already there.
class SettingsText {
public:
    SettingsText() = default;
    SettingsText(const SettingsText&) = delete;
    SettingsText& operator=(const SettingsText&) = delete;

    std::string_view View() const { return {data_.get(), size_}; }
    std::size_t Capacity() const { return capacity_; }
    void Clear() { size_ = 0; }
    // Room for `bytes` more after the text, not cleared; valid until the next
    // call of Extend.
    char* Extend(std::size_t bytes);
    // Ends the text at `end`, a place inside the room of the last Extend.
    void EndAt(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The same bytes as FormatSettingsFile, formatted into the buffer; the view
// stays valid until the buffer is used again.
std::string_view FormatSettingsInto(SettingsText& buffer, const GlobalSettings& settings,
                                    const IconSet& icons, bool layered);
