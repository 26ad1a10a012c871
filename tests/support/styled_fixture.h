// A plugin fixture for the rendering tests: a style of a given button texture
// between two colours, with a green border, written and read again at once.
#pragma once

#include <string>

#include "icons/style_win.h"
#include "rc_store.h"
#include "support/plugin_fixture.h"

class StyledPluginTest : public PluginTest {
protected:
    static std::string Style(const std::string& texture) {
        return "toolbar.button: " + texture +
               "\ntoolbar.button.color: #204060\ntoolbar.button.colorTo: #E0C0A0\n"
               "borderColor: #10F010\nbevelWidth: 1\nborderWidth: 1\n";
    }

    // The stand-in readers notice a changed file by its time and size, and
    // these styles differ in neither.
    void UseStyle(const std::string& texture) {
        WriteStyle(Style(texture));
        RcClearCache();
        ReadStyle();
    }
};
