/*
 * Builds the shell's start options in two passes that share one ShellOptions. The command line is
 * parsed first, then the settings file fills the fields still empty, so an emptiness test decides
 * which source wins. Parsing collects problems in errors and carries on where it can.
 */
#include "shell_options.h"

#include <cstdio>

#include "rc_store.h"

namespace korvane {

// A repeated single option keeps its last value, while a repeated list option adds one entry each
// time.
ShellOptions ParseShellArguments(const std::vector<std::string>& arguments) {
    ShellOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--no-desktop") {
            options.desktop = false;
            continue;
        }
        std::string* single = nullptr;
        std::vector<std::string>* list = nullptr;
        if (option == "--style") single = &options.stylePath;
        else if (option == "--extensions") single = &options.extensionsPath;
        else if (option == "--script") single = &options.scriptPath;
        else if (option == "--out") single = &options.outPath;
        else if (option == "--plugin") list = &options.plugins;
        else if (option == "--slit-plugin") list = &options.slitPlugins;
        else {
            // Only the option itself is skipped: "--foo bar" gives two errors, as bar is then read
            // as an option.
            options.errors.push_back("unknown option " + option);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            options.errors.push_back(option + " needs a value");
            break;
        }
        // The next argument is taken whatever it looks like, so "--style --no-desktop" sets the
        // style path to "--no-desktop".
        const std::string& value = arguments[++i];
        if (single) *single = value;
        else list->push_back(value);
    }
    if (!options.scriptPath.empty() && options.outPath.empty()) {
        options.errors.push_back("--script needs --out");
    }
    return options;
}

// An empty path stays empty, so an unset key doesn't turn into the folder itself.
std::string ResolvePath(const std::string& folder, const std::string& path) {
    if (path.empty()) return path;
    bool absolute = path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':');
    return absolute ? path : folder + path;
}

namespace {

std::vector<std::string> ReadNumberedPaths(const char* file, const char* pattern,
                                           const std::string& folder) {
    std::vector<std::string> paths;
    // With numbers 1, 2 and 4 set, two paths come back; an empty value ends the list just as a
    // missing key does.
    for (int number = 1;; ++number) {
        char key[64];
        std::snprintf(key, sizeof key, pattern, number);
        std::string value = RcReadString(file, key, "");
        if (value.empty()) break;
        paths.push_back(ResolvePath(folder, value));
    }
    return paths;
}

}  // namespace

void ApplyShellSettings(ShellOptions& options, const char* settingsFile, const std::string& folder) {
    if (options.stylePath.empty()) {
        options.stylePath = ResolvePath(folder, RcReadString(settingsFile, "korvane.style:", ""));
    }
    if (options.extensionsPath.empty()) {
        options.extensionsPath =
            ResolvePath(folder, RcReadString(settingsFile, "korvane.extensions:", ""));
    }
    // One plugin of either kind on the command line keeps both lists from being read here.
    if (options.plugins.empty() && options.slitPlugins.empty()) {
        options.plugins = ReadNumberedPaths(settingsFile, "korvane.plugin%d:", folder);
        options.slitPlugins = ReadNumberedPaths(settingsFile, "korvane.slitplugin%d:", folder);
    }
    if (options.styleChoices.empty()) {
        options.styleChoices = ReadNumberedPaths(settingsFile, "korvane.style%d:", folder);
    }
}

}  // namespace korvane
