// What korvane.exe is asked to do: from its command line and its own settings
// file, korvane.rc beside the program.
//   korvane.exe [--style F] [--extensions F] [--plugin DLL]... [--slit-plugin DLL]...
//               [--script F --out F] [--no-desktop]
#pragma once

#include <string>
#include <vector>

namespace korvane {

struct ShellOptions {
    std::string stylePath;
    std::string extensionsPath;
    std::vector<std::string> plugins;      // started with beginPlugin, in this order
    std::vector<std::string> slitPlugins;  // started with beginSlitPlugin, after the others
    std::vector<std::string> styleChoices; // offered by the desktop menu
    std::string scriptPath;
    std::string outPath;
    bool desktop = true;
    std::vector<std::string> errors;  // options that could not be read
};

// The arguments without the program's own name.
ShellOptions ParseShellArguments(const std::vector<std::string>& arguments);

// Fills from the shell's settings file what the command line left open:
// "korvane.style:", "korvane.extensions:", "korvane.plugin1:" and on,
// "korvane.slitplugin1:" and on, and "korvane.style1:" and on for the desktop
// menu's styles (numbered keys end at the first missing number). Plugins come
// from the file only when the command line named none. Relative paths are taken
// relative to folder (which ends in a backslash).
void ApplyShellSettings(ShellOptions& options, const char* settingsFile, const std::string& folder);

// path itself when it is absolute ("C:\...", "\\server\...", "\..."), else folder + path.
std::string ResolvePath(const std::string& folder, const std::string& path);

}  // namespace korvane
