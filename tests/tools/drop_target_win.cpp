// A program of its own that accepts dropped files, for the end-to-end runs:
// a window titled "Drop Target" that, for each WM_DROPFILES, appends the
// number of files and each path DragQueryFileW reads to the file named on its
// command line, then "done", in one write (a test waits for the file's stamp).
//   drop_target.exe LOG
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string g_logPath;

void AppendText(const std::wstring& text) {
    FILE* log = std::fopen(g_logPath.c_str(), "ab");
    if (!log) return;
    std::string narrow(text.size() * 4 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                          &narrow[0], static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    std::fwrite(narrow.data(), 1, narrow.size(), log);
    std::fclose(log);
}

void NoteDrop(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::wstring lines = L"files " + std::to_wstring(count) + L"\r\n";
    for (UINT i = 0; i < count && i < 64; ++i) {
        wchar_t path[MAX_PATH] = {};
        DragQueryFileW(drop, i, path, MAX_PATH);
        lines += L"file " + std::wstring(path) + L"\r\n";
    }
    AppendText(lines + L"done\r\n");
    DragFinish(drop);
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DROPFILES:
            NoteDrop(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    g_logPath = argv[1];
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = TargetProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"QuilletDropTarget";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"QuilletDropTarget", L"Drop Target", WS_OVERLAPPEDWINDOW,
                                  400, 300, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 1;
    DragAcceptFiles(window, TRUE);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
