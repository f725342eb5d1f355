// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the foreground window for its UI Automation root, as a screen reader
// does when a window comes to the front or the person asks where the focus
// is; the stand-in core in the program writes the tree it is handed.
// Prints the window's handle; exit code 1 if there is no foreground window
// or it does not answer within five seconds.
#include <windows.h>

#include <cstdio>

int main()
{
    HWND window = GetForegroundWindow();
    if (!window)
        return 1;
    DWORD_PTR result = 0;
    constexpr LPARAM UiaRootObjectId = -25;
    if (!SendMessageTimeoutW(window, WM_GETOBJECT, 0, UiaRootObjectId, SMTO_ABORTIFHUNG, 5000,
                             &result))
        return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return 0;
}
