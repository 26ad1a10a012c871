/*
 * Runs the plugin inside the test program against a fake host and puts the state they share back
 * in order around each test. SetUp empties the two static recorders, resets the host and plugin
 * records and points the host's paths into the test's folder, so Start has to come after it.
 * TearDown stops the plugin first, while the host it was started on is still set up.
 */
#include "support/plugin_fixture.h"

#include "plugin/autosave_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"

namespace {

constexpr char kSlitClass[] = "FakeKorvaneSlit";

LRESULT CALLBACK SlitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // These three messages are recorded with lParam read as a window handle and answered with 0;
    // the rest get the default handling.
    if (message >= 11001 && message <= 11003) {
        SlitMessages().push_back(SlitMessage{message, reinterpret_cast<HWND>(lParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The plugin's settings file lives beside its module, under test the test
// program (a private copy of it, see scripts/wine-run.sh): each test starts
// without one and leaves none behind.
void RemoveSettingsBesideProgram() {
    for (const char* name : {"quillet.rc", "quilletrc", "quillet.rc.bak", "quillet.rc.tmp",
                             "quillet.rc.bak.tmp"}) {
        DeleteFileA((ProgramDirectory() + name).c_str());
    }
}

}  // namespace

std::vector<std::string>& SettingsReports() {
    static std::vector<std::string> reports;
    return reports;
}

std::vector<SlitMessage>& SlitMessages() {
    static std::vector<SlitMessage> messages;
    return messages;
}

void PluginTest::SetUp() {
    SettingsReports().clear();
    // The text is copied into a string, so a report stays readable after the caller's buffer is
    // gone.
    g_showSettingsReport = [](HWND, const char* text) { SettingsReports().push_back(text); };
    ResetFakeHost();
    ResetPluginRecords();
    SlitMessages().clear();
    RemoveSettingsBesideProgram();
    instance = GetModuleHandleA(nullptr);
    Host().stylePath = folder.File("style.rc");
    Host().extensionsPath = folder.File("extensions.rc");
    Host().korvanePath = folder.path;
}

void PluginTest::TearDown() {
    Stop();
    PumpMessages();
    ResetFakeHost();
    RemoveSettingsBesideProgram();
}

int PluginTest::Start(HWND slit) {
    int result = slit ? beginSlitPlugin(instance, slit) : beginPlugin(instance);
    // After a failed start this stays false, and Stop then makes no endPlugin call.
    started = result == 0;
    PumpMessages();
    return result;
}

void PluginTest::Stop() {
    if (!started) return;
    // Cleared before the call, so TearDown's Stop does nothing when the test has already stopped
    // the plugin.
    started = false;
    endPlugin(instance);
}

void PluginTest::WriteStyle(const std::string& text) { WriteTextFile(Host().stylePath, text); }

HWND PluginTest::MakeSlitWindow() {
    return CreateTestWindow(kSlitClass, SlitWindowProc, 0, WS_POPUP, RECT{0, 0, 10, 10}, "slit");
}
