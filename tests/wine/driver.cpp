// Test driver for the saver under Wine: starts it with an exact command line, inspects and
// pokes its windows, and keeps helper windows (a preview parent, a foreground thief) alive
// between steps. A test tool, never shipped.
//
// Usage:
//   gyrolith_driver.exe serve          commands from standard input, one per line
//   gyrolith_driver.exe script FILE    commands from FILE, one per line
//   gyrolith_driver.exe COMMAND ...    one command, the rest of the line as its arguments
//
// Every command prints zero or more result lines and then "ok" or "err <reason>" alone on the
// last line. Result lines are a tag followed by key=value fields; text values are in double
// quotes with \" and \\ escaped, so a POSIX shell-word split reads them back, and control
// characters and % written as %XX. "%name%" in a command line is replaced by the variable of
// that name: parent, helper, found, pid.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct CreatedWindow {
    HWND window;
    std::string className;
};

PROCESS_INFORMATION child{};
bool childRunning = false;
std::string applicationName; // empty: CreateProcessA takes the program from the line
int startShowCommand = -1;   // the next start's show command (STARTUPINFO), -1 for none
HWINEVENTHOOK creationHook = nullptr;
std::vector<CreatedWindow> childWindows; // windows the started process created
HWND parentWindow = nullptr;
HWND helperWindow = nullptr;
HWND backdropWindow = nullptr;
std::map<std::string, std::string> variables;

// Straight to the handle, one write per line, so that a reader on a pipe sees each line as
// soon as it is complete.
void emit(const char* format, ...) {
    std::vector<char> text(2048);
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text.data(), text.size() - 1, format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    if (static_cast<size_t>(length) >= text.size() - 1) {
        text.resize(static_cast<size_t>(length) + 2);
        va_start(args, format);
        std::vsnprintf(text.data(), text.size() - 1, format, args);
        va_end(args);
    }
    text[static_cast<size_t>(length)] = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(length) + 1,
              &written, nullptr);
}

bool succeed() {
    emit("ok");
    return true;
}

bool fail(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    emit("err %s", text);
    return false;
}

// Text values in double quotes: \" and \\ escaped for the shell-word split, control
// characters and % as %XX, so that one result stays one line.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == '%') {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            out += escape;
            continue;
        }
        if (*c == '"' || *c == '\\') {
            out += '\\';
        }
        out += *c;
    }
    return out + "\"";
}

unsigned handleValue(HWND window) {
    return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window));
}

// Runs this thread's messages until `handle` is signalled or `timeoutMs` has passed, so that
// the driver's own windows answer the messages other processes send them meanwhile.
bool pumpWait(HANDLE handle, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) {
            return true;
        }
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs) {
            return false;
        }
        const DWORD count = handle != nullptr ? 1 : 0;
        // A satisfied wait resets an auto-reset event: its answer is the only record of it.
        if (MsgWaitForMultipleObjects(count, &handle, FALSE, timeoutMs - spent, QS_ALLINPUT) ==
                WAIT_OBJECT_0 &&
            count == 1) {
            return true;
        }
    }
}

void pumpFor(DWORD ms) {
    pumpWait(nullptr, ms);
}

// Polls `test` every 20 ms, messages handled in between, until it holds or time runs out.
template <typename Test> bool pollUntil(DWORD timeoutMs, Test test) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (test()) {
            return true;
        }
        if (GetTickCount() - start >= timeoutMs) {
            return false;
        }
        pumpFor(20);
    }
}

void CALLBACK onWindowCreated(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG item, DWORD,
                              DWORD) {
    if (object != OBJID_WINDOW || item != CHILDID_SELF || window == nullptr) {
        return;
    }
    for (const CreatedWindow& seen : childWindows) {
        if (seen.window == window) {
            return;
        }
    }
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    childWindows.push_back({window, name});
}

void describeWindow(const char* tag, HWND window) {
    char name[256] = "";
    char title[512] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    HWND parent = GetAncestor(window, GA_PARENT);
    if (parent == GetDesktopWindow()) {
        parent = nullptr;
    }
    // Position in the parent's client area (the screen for a top-level window).
    POINT origin{outer.left, outer.top};
    if (parent != nullptr) {
        ScreenToClient(parent, &origin);
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    emit("%s hwnd=%u class=%s title=%s style=0x%08lX exstyle=0x%08lX classstyle=0x%08lX "
         "rect=%ld,%ld,%ld,%ld pos=%ld,%ld size=%ld,%ld client=%ld,%ld parent=%u owner=%u "
         "visible=%d pid=%lu",
         tag, handleValue(window), quoted(name).c_str(), quoted(title).c_str(),
         static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
         static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)),
         static_cast<unsigned long>(GetClassLongA(window, GCL_STYLE)), outer.left, outer.top,
         outer.right, outer.bottom, origin.x, origin.y, outer.right - outer.left,
         outer.bottom - outer.top, client.right, client.bottom, handleValue(parent),
         handleValue(GetWindow(window, GW_OWNER)), IsWindowVisible(window) ? 1 : 0,
         static_cast<unsigned long>(process));
}

// Splits on blanks and tabs; a token in double quotes may hold both ("" inside is empty).
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        std::string token;
        if (text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                token += text[i++];
            }
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                token += text[i++];
            }
        }
        out.push_back(token);
    }
    return out;
}

bool parseNumber(const std::string& text, unsigned long& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const bool negative = text[0] == '-';
    const unsigned long value = std::strtoul(text.c_str() + (negative ? 1 : 0), &end, 0);
    if (end == nullptr || *end != '\0') {
        return false;
    }
    out = negative ? 0UL - value : value;
    return true;
}

struct Name {
    const char* name;
    unsigned long value;
};

const Name knownNames[] = {
    {"WM_CLOSE", WM_CLOSE},
    {"WM_DESTROY", WM_DESTROY},
    {"WM_SYSCOMMAND", WM_SYSCOMMAND},
    {"WM_COMMAND", WM_COMMAND},
    {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP},
    {"WM_SYSKEYDOWN", WM_SYSKEYDOWN},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},
    {"WM_RBUTTONDOWN", WM_RBUTTONDOWN},
    {"WM_RBUTTONUP", WM_RBUTTONUP},
    {"WM_MBUTTONDOWN", WM_MBUTTONDOWN},
    {"WM_ACTIVATE", WM_ACTIVATE},
    {"WM_ACTIVATEAPP", WM_ACTIVATEAPP},
    {"WM_NCACTIVATE", WM_NCACTIVATE},
    {"WM_SETCURSOR", WM_SETCURSOR},
    {"BM_CLICK", BM_CLICK},
    {"SC_SCREENSAVE", SC_SCREENSAVE},
    {"SC_CLOSE", SC_CLOSE},
    {"SC_MINIMIZE", SC_MINIMIZE},
    {"SC_MAXIMIZE", SC_MAXIMIZE},
    {"SC_RESTORE", SC_RESTORE},
    {"SC_MOVE", SC_MOVE},
    {"SC_SIZE", SC_SIZE},
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"VK_RETURN", VK_RETURN},
    {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE},
    {"MK_MBUTTON", MK_MBUTTON},
};

// A message, command or key name from the table above, or a number (decimal or 0x hex).
bool parseValue(const std::string& text, unsigned long& out) {
    for (const Name& entry : knownNames) {
        if (text == entry.name) {
            out = entry.value;
            return true;
        }
    }
    return parseNumber(text, out);
}

bool parseWindow(const std::string& text, HWND& out) {
    unsigned long value = 0;
    if (!parseNumber(text, value)) {
        return false;
    }
    out = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
    return true;
}

// Options of the form key=value after the positional arguments.
std::string option(const std::vector<std::string>& args, const char* key, const char* fallback) {
    const std::string prefix = std::string(key) + "=";
    for (const std::string& arg : args) {
        if (arg.compare(0, prefix.size(), prefix) == 0) {
            return arg.substr(prefix.size());
        }
    }
    return fallback;
}

DWORD timeoutOption(const std::vector<std::string>& args, DWORD fallback) {
    unsigned long value = fallback;
    parseNumber(option(args, "timeout", ""), value);
    return static_cast<DWORD>(value);
}

struct Match {
    std::string className; // "*" matches any
    std::string title;     // "*" matches any
    DWORD process;         // 0 matches any
    std::vector<HWND> found;
};

bool matches(const Match& match, HWND window) {
    char name[256] = "";
    char title[512] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    if (match.className != "*" && match.className != name) {
        return false;
    }
    if (match.title != "*" && match.title != title) {
        return false;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return match.process == 0 || match.process == process;
}

BOOL CALLBACK collectChild(HWND window, LPARAM data) {
    Match& match = *reinterpret_cast<Match*>(data);
    if (matches(match, window)) {
        match.found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK collectTopLevel(HWND window, LPARAM data) {
    collectChild(window, data);
    EnumChildWindows(window, collectChild, data); // every descendant, other processes' too
    return TRUE;
}

std::vector<HWND> findWindows(const std::string& className, const std::string& title,
                              DWORD process) {
    Match match{className, title, process, {}};
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&match));
    return match.found;
}

// Also records the windows of the started program that the creation hook missed.
void noteChildWindows() {
    if (child.dwProcessId == 0) {
        return;
    }
    for (HWND window : findWindows("*", "*", child.dwProcessId)) {
        onWindowCreated(nullptr, 0, window, OBJID_WINDOW, CHILDID_SELF, 0, 0);
    }
}

void closeChild() {
    if (creationHook != nullptr) {
        UnhookWinEvent(creationHook);
        creationHook = nullptr;
    }
    if (child.hProcess != nullptr) {
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    child = PROCESS_INFORMATION{};
    childRunning = false;
}

LRESULT CALLBACK helperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO && window == parentWindow) {
        // The preview parent may shrink below its frame, to no client area at all.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{0, 0};
        return 0;
    }
    if (message == WM_DESTROY) {
        if (window == parentWindow) {
            parentWindow = nullptr;
        }
        if (window == helperWindow) {
            helperWindow = nullptr;
        }
        if (window == backdropWindow) {
            backdropWindow = nullptr;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The helper windows paint magenta, a colour the saver never draws, so that a screenshot
// shows which of their pixels another window covers.
bool registerHelperClass(const char* name) {
    static HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = helperProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = magenta;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// ---- commands ------------------------------------------------------------------------------

bool commandStart(const std::string& line) {
    if (childRunning) {
        closeChild();
    }
    childWindows.clear();
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (startShowCommand >= 0) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(startShowCommand);
        startShowCommand = -1;
    }
    // Suspended, so that the creation hook is in place before the program's first window. On a
    // loaded machine Wine now and then fails to bring a new process up at all
    // (ERROR_INTERNAL_ERROR, before any of the program runs): that start is made again.
    const int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessA(applicationName.empty() ? nullptr : applicationName.c_str(),
                           buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                           nullptr, &startup, &child)) {
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == attempts) {
            return fail("CreateProcessA failed with error %lu (attempt %d)", error, attempt);
        }
        emit("retry start error=%lu attempt=%d", error, attempt);
        Sleep(250);
    }
    childRunning = true;
    creationHook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr,
                                   onWindowCreated, child.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
    ResumeThread(child.hThread);
    variables["pid"] = std::to_string(child.dwProcessId);
    emit("started pid=%lu hook=%d", static_cast<unsigned long>(child.dwProcessId),
         creationHook != nullptr ? 1 : 0);
    return succeed();
}

// Reports the exit code of the started program once it ends, and every window it was seen
// to create (by the creation hook, or alive at one of the checks while it ran).
bool commandWaitExit(const std::vector<std::string>& args) {
    if (child.hProcess == nullptr) {
        return fail("no program started");
    }
    const DWORD timeout = timeoutOption(args, 10000);
    const DWORD start = GetTickCount();
    bool ended = false;
    for (;;) {
        noteChildWindows();
        if (pumpWait(child.hProcess, 20)) {
            ended = true;
            break;
        }
        if (GetTickCount() - start >= timeout) {
            break;
        }
    }
    pumpFor(50); // the last creation events of the program may still be on their way
    for (const CreatedWindow& seen : childWindows) {
        emit("created hwnd=%u class=%s", handleValue(seen.window),
             quoted(seen.className.c_str()).c_str());
    }
    if (!ended) {
        return fail("timeout: the program still runs");
    }
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    emit("exit code=%lu", static_cast<unsigned long>(code));
    closeChild();
    return succeed();
}

bool commandRunning() {
    const bool running =
        child.hProcess != nullptr && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT;
    emit("running value=%d", running ? 1 : 0);
    return succeed();
}

bool commandKill() {
    if (child.hProcess != nullptr && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(child.hProcess, 99);
        WaitForSingleObject(child.hProcess, 5000);
    }
    closeChild();
    return succeed();
}

// find CLASS TITLE [timeout=MS] [pid=N|pid=child] [count=N]: waits until at least `count`
// windows match (default 1), then describes each.
bool commandFind(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        return fail("usage: find CLASS TITLE [timeout=MS] [pid=N|child] [count=N]");
    }
    unsigned long process = 0;
    const std::string pid = option(args, "pid", "0");
    if (pid == "child") {
        process = child.dwProcessId;
    } else if (!parseNumber(pid, process)) {
        return fail("bad pid");
    }
    unsigned long count = 1;
    parseNumber(option(args, "count", "1"), count);
    std::vector<HWND> found;
    const bool enough = pollUntil(timeoutOption(args, 0), [&] {
        found = findWindows(args[0], args[1], process);
        return found.size() >= count;
    });
    for (HWND window : found) {
        describeWindow("window", window);
    }
    if (!found.empty()) {
        variables["found"] = std::to_string(handleValue(found[0]));
    }
    if (!enough) {
        return fail("found %u of %lu", static_cast<unsigned>(found.size()), count);
    }
    return succeed();
}

bool commandDescribe(const std::vector<std::string>& args) {
    HWND window = nullptr;
    if (args.empty() || !parseWindow(args[0], window) || !IsWindow(window)) {
        return fail("no such window");
    }
    describeWindow("window", window);
    return succeed();
}

// gone HWND [timeout=MS]: waits until the window no longer exists.
bool commandGone(const std::vector<std::string>& args) {
    HWND window = nullptr;
    if (args.empty() || !parseWindow(args[0], window)) {
        return fail("usage: gone HWND [timeout=MS]");
    }
    if (!pollUntil(timeoutOption(args, 5000), [&] { return !IsWindow(window); })) {
        return fail("the window still exists");
    }
    return succeed();
}

// send|post HWND MESSAGE [WPARAM [LPARAM]]
bool commandMessage(const std::vector<std::string>& args, bool post) {
    HWND window = nullptr;
    unsigned long message = 0;
    unsigned long wParam = 0;
    unsigned long lParam = 0;
    if (args.size() < 2 || !parseWindow(args[0], window) || !parseValue(args[1], message) ||
        (args.size() > 2 && !parseValue(args[2], wParam)) ||
        (args.size() > 3 && !parseValue(args[3], lParam))) {
        return fail("usage: send|post HWND MESSAGE [WPARAM [LPARAM]]");
    }
    if (post) {
        if (!PostMessageA(window, message, wParam, lParam)) {
            return fail("PostMessageA failed with error %lu", GetLastError());
        }
        return succeed();
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) {
        return fail("SendMessageTimeoutA failed with error %lu", GetLastError());
    }
    emit("result value=%lu", static_cast<unsigned long>(result));
    return succeed();
}

// Sends `message` to `window` with an lParam that points at a copy of `bytes` in the started
// program's memory, as the system's own messages of this kind point into the receiver's; emits
// the result. `what` names the data in the error line.
bool sendWithChildData(HWND window, UINT message, WPARAM wParam, const void* bytes,
                       std::size_t size, const char* what) {
    void* remote =
        VirtualAllocEx(child.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr || !WriteProcessMemory(child.hProcess, remote, bytes, size, nullptr)) {
        return fail("cannot write the %s into the program, error %lu", what, GetLastError());
    }
    DWORD_PTR result = 0;
    const BOOL sent = SendMessageTimeoutA(window, message, wParam, reinterpret_cast<LPARAM>(remote),
                                          SMTO_ABORTIFHUNG, 5000, &result);
    VirtualFreeEx(child.hProcess, remote, 0, MEM_RELEASE);
    if (!sent) {
        return fail("SendMessageTimeoutA failed with error %lu", GetLastError());
    }
    emit("result value=%lu", static_cast<unsigned long>(result));
    return succeed();
}

// display-state HWND DATA: the notification Windows sends when the display goes off (0), comes
// on (1) or dims (2): WM_POWERBROADCAST with PBT_POWERSETTINGCHANGE, its setting written into
// the started program's memory, where the message's pointer must lead.
bool commandDisplayState(const std::vector<std::string>& args) {
    HWND window = nullptr;
    unsigned long data = 0;
    if (args.size() < 2 || !parseWindow(args[0], window) || !parseValue(args[1], data)) {
        return fail("usage: display-state HWND DATA");
    }
    if (child.hProcess == nullptr) {
        return fail("no program started");
    }
    struct {
        GUID setting;
        DWORD length;
        DWORD data;
    } change{{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}},
             sizeof(DWORD),
             static_cast<DWORD>(data)};
    return sendWithChildData(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, &change,
                             sizeof change, "setting");
}

// parent-open [WIDTH HEIGHT]: an overlapped window with a frame, so that its outer and client
// sizes differ, kept open until parent-close.
bool commandParentOpen(const std::vector<std::string>& args) {
    unsigned long width = 320;
    unsigned long height = 240;
    if (args.size() >= 2 && (!parseNumber(args[0], width) || !parseNumber(args[1], height))) {
        return fail("usage: parent-open [WIDTH HEIGHT]");
    }
    if (parentWindow != nullptr) {
        DestroyWindow(parentWindow);
    }
    registerHelperClass("GyrolithTestParent");
    parentWindow =
        CreateWindowExA(0, "GyrolithTestParent", "Preview parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        100, 100, static_cast<int>(width), static_cast<int>(height), nullptr,
                        nullptr, GetModuleHandleA(nullptr), nullptr);
    if (parentWindow == nullptr) {
        return fail("CreateWindowExA failed with error %lu", GetLastError());
    }
    pumpFor(50);
    variables["parent"] = std::to_string(handleValue(parentWindow));
    describeWindow("parent", parentWindow);
    return succeed();
}

// parent-show 0|1: hides the preview parent or shows it again.
bool commandParentShow(const std::vector<std::string>& args) {
    unsigned long shown = 0;
    if (args.empty() || !parseNumber(args[0], shown)) {
        return fail("usage: parent-show 0|1");
    }
    if (parentWindow == nullptr) {
        return fail("no parent window open");
    }
    ShowWindow(parentWindow, shown != 0 ? SW_SHOW : SW_HIDE);
    pumpFor(50);
    describeWindow("parent", parentWindow);
    return succeed();
}

// parent-size WIDTH HEIGHT: gives the preview parent a new outer size, 0 x 0 allowed.
bool commandParentSize(const std::vector<std::string>& args) {
    unsigned long width = 0;
    unsigned long height = 0;
    if (args.size() < 2 || !parseNumber(args[0], width) || !parseNumber(args[1], height)) {
        return fail("usage: parent-size WIDTH HEIGHT");
    }
    if (parentWindow == nullptr) {
        return fail("no parent window open");
    }
    if (!SetWindowPos(parentWindow, nullptr, 0, 0, static_cast<int>(width),
                      static_cast<int>(height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        return fail("SetWindowPos failed with error %lu", GetLastError());
    }
    pumpFor(50);
    describeWindow("parent", parentWindow);
    return succeed();
}

bool commandParentClose() {
    if (parentWindow == nullptr) {
        return fail("no parent window open");
    }
    DestroyWindow(parentWindow);
    parentWindow = nullptr;
    return succeed();
}

// steal-foreground: opens a window of the driver's own and brings it to the front.
bool commandStealForeground() {
    registerHelperClass("GyrolithTestThief");
    if (helperWindow == nullptr) {
        helperWindow =
            CreateWindowExA(0, "GyrolithTestThief", "Foreground thief", WS_OVERLAPPEDWINDOW, 200,
                            200, 200, 150, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (helperWindow == nullptr) {
            return fail("CreateWindowExA failed with error %lu", GetLastError());
        }
    }
    ShowWindow(helperWindow, SW_SHOW);
    const BOOL brought = SetForegroundWindow(helperWindow);
    pumpFor(50);
    variables["helper"] = std::to_string(handleValue(helperWindow));
    emit("thief hwnd=%u set=%d foreground=%u", handleValue(helperWindow), brought ? 1 : 0,
         handleValue(GetForegroundWindow()));
    return succeed();
}

bool commandHelperClose() {
    if (helperWindow != nullptr) {
        DestroyWindow(helperWindow);
        helperWindow = nullptr;
    }
    return succeed();
}

// backdrop-open R G B: a full-screen window of one colour, so that a screenshot tells every
// pixel some other window drew from one it left alone.
bool commandBackdropOpen(const std::vector<std::string>& args) {
    unsigned long red = 0;
    unsigned long green = 0;
    unsigned long blue = 0;
    if (args.size() < 3 || !parseNumber(args[0], red) || !parseNumber(args[1], green) ||
        !parseNumber(args[2], blue)) {
        return fail("usage: backdrop-open R G B");
    }
    if (backdropWindow != nullptr) {
        DestroyWindow(backdropWindow);
    }
    static HBRUSH brush = nullptr;
    if (brush != nullptr) {
        DeleteObject(brush);
    }
    brush = CreateSolidBrush(RGB(red, green, blue));
    const char* name = "GyrolithTestBackdrop";
    UnregisterClassA(name, GetModuleHandleA(nullptr));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = helperProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = brush;
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
    // Over every monitor; with one, that is the screen at 0, 0.
    backdropWindow = CreateWindowExA(
        0, name, "Backdrop", WS_POPUP | WS_VISIBLE, GetSystemMetrics(SM_XVIRTUALSCREEN),
        GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
        GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (backdropWindow == nullptr) {
        return fail("CreateWindowExA failed with error %lu", GetLastError());
    }
    UpdateWindow(backdropWindow);
    pumpFor(100);
    describeWindow("backdrop", backdropWindow);
    return succeed();
}

BOOL CALLBACK describeMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        emit("monitor rect=%ld,%ld,%ld,%ld primary=%d", r.left, r.top, r.right, r.bottom,
             (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
    }
    return TRUE;
}

// monitors: the virtual screen and each monitor as the system reports them now.
bool commandMonitors() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    emit("virtual rect=%d,%d,%d,%d screen=%d,%d", left, top,
         left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN),
         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EnumDisplayMonitors(nullptr, nullptr, describeMonitor, 0);
    return succeed();
}

// display-mode W H: ChangeDisplaySettingsA to W x H pixels, as a settings panel would.
bool commandDisplayMode(const std::vector<std::string>& args) {
    unsigned long width = 0;
    unsigned long height = 0;
    if (args.size() < 2 || !parseNumber(args[0], width) || !parseNumber(args[1], height)) {
        return fail("usage: display-mode W H");
    }
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsA(&mode, 0);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        return fail("ChangeDisplaySettingsA answered %ld", result);
    }
    return succeed();
}

bool commandBackdropClose() {
    if (backdropWindow != nullptr) {
        DestroyWindow(backdropWindow);
        backdropWindow = nullptr;
    }
    return succeed();
}

bool commandForeground() {
    HWND window = GetForegroundWindow();
    if (window == nullptr) {
        emit("foreground hwnd=0");
    } else {
        describeWindow("foreground", window);
    }
    return succeed();
}

// cursor: the current cursor of the thread that has the input: its handle (0 when none is
// set, which hides it), whether it is the driver's own arrow, and the cursor position. Under
// Wine each process loads the system cursors under handles of its own, and another process's
// cursor cannot be read, so what the cursor looks like is for the X side to tell.
bool commandCursor() {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    if (!GetCursorInfo(&info)) {
        return fail("GetCursorInfo failed with error %lu", GetLastError());
    }
    const bool ours = info.hCursor != nullptr && info.hCursor == LoadCursor(nullptr, IDC_ARROW);
    emit("cursor showing=%d handle=%u ours=%d pos=%ld,%ld",
         (info.flags & CURSOR_SHOWING) != 0 ? 1 : 0,
         static_cast<unsigned>(reinterpret_cast<UINT_PTR>(info.hCursor)), ours ? 1 : 0,
         info.ptScreenPos.x, info.ptScreenPos.y);
    return succeed();
}

BOOL CALLBACK describeControl(HWND control, LPARAM) {
    char name[256] = "";
    char text[512] = "";
    GetClassNameA(control, name, sizeof name);
    GetWindowTextA(control, text, sizeof text);
    RECT outer{};
    GetWindowRect(control, &outer);
    POINT origin{outer.left, outer.top};
    ScreenToClient(GetParent(control), &origin);
    emit("control hwnd=%u id=%d class=%s text=%s style=0x%08lX rect=%ld,%ld,%ld,%ld "
         "pos=%ld,%ld size=%ld,%ld visible=%d enabled=%d checked=%ld",
         handleValue(control), GetDlgCtrlID(control), quoted(name).c_str(), quoted(text).c_str(),
         static_cast<unsigned long>(GetWindowLongA(control, GWL_STYLE)), outer.left, outer.top,
         outer.right, outer.bottom, origin.x, origin.y, outer.right - outer.left,
         outer.bottom - outer.top, IsWindowVisible(control) ? 1 : 0,
         IsWindowEnabled(control) ? 1 : 0,
         static_cast<long>(SendMessageA(control, BM_GETCHECK, 0, 0)));
    return TRUE;
}

// controls HWND: every control of a dialog, in the order of the window list.
bool commandControls(const std::vector<std::string>& args) {
    HWND dialog = nullptr;
    if (args.empty() || !parseWindow(args[0], dialog) || !IsWindow(dialog)) {
        return fail("no such window");
    }
    EnumChildWindows(dialog, describeControl, 0);
    return succeed();
}

// click HWND ID: a button click on the dialog's control, posted so that whatever the click
// opens (a modal box) does not hold the driver.
bool commandClick(const std::vector<std::string>& args) {
    HWND dialog = nullptr;
    unsigned long id = 0;
    if (args.size() < 2 || !parseWindow(args[0], dialog) || !parseValue(args[1], id)) {
        return fail("usage: click HWND ID");
    }
    HWND control = GetDlgItem(dialog, static_cast<int>(id));
    if (control == nullptr) {
        return fail("no control %lu", id);
    }
    if (!PostMessageA(control, BM_CLICK, 0, 0)) {
        return fail("PostMessageA failed with error %lu", GetLastError());
    }
    return succeed();
}

// focus HWND: who has the input, as the system routes keys: the foreground window, and the
// active and focus windows of HWND's thread; within=1 when the focus is HWND or one of its
// children (a dialog's control); xwindow is the X window Wine made for HWND's
// top-level window (0 when none), for comparing with the X server's input focus.
bool commandFocus(const std::vector<std::string>& args) {
    HWND window = nullptr;
    if (args.empty() || !parseWindow(args[0], window) || !IsWindow(window)) {
        return fail("no such window");
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    HWND top = GetAncestor(window, GA_ROOT);
    const UINT_PTR xwindow = reinterpret_cast<UINT_PTR>(
        GetPropA(top != nullptr ? top : window, "__wine_x11_whole_window"));
    const bool within = thread.hwndFocus == window || IsChild(window, thread.hwndFocus);
    emit("focus foreground=%u active=%u focus=%u within=%d xwindow=%lu",
         handleValue(GetForegroundWindow()), handleValue(thread.hwndActive),
         handleValue(thread.hwndFocus), within ? 1 : 0, static_cast<unsigned long>(xwindow));
    return succeed();
}

// input-time: the tick of the last keyboard or mouse input that reached any queue, so that a
// test can tell that the input it gave arrived. Reading it never moves the cursor.
bool commandInputTime() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    if (!GetLastInputInfo(&info)) {
        return fail("GetLastInputInfo failed with error %lu", GetLastError());
    }
    emit("input-time value=%lu now=%lu", static_cast<unsigned long>(info.dwTime),
         static_cast<unsigned long>(GetTickCount()));
    return succeed();
}

// record PATH WORD...: appends the words, one blank between them, as a line to PATH. A
// stand-in handler for addresses that the shell opens, so a test reads what it was given.
bool commandRecord(const std::vector<std::string>& args) {
    if (args.empty()) {
        return fail("usage: record PATH WORD...");
    }
    FILE* file = std::fopen(args[0].c_str(), "ab");
    if (file == nullptr) {
        return fail("cannot open %s", args[0].c_str());
    }
    for (size_t i = 1; i < args.size(); ++i) {
        std::fprintf(file, i > 1 ? " %s" : "%s", args[i].c_str());
    }
    std::fputc('\n', file);
    std::fclose(file);
    return succeed();
}

// The system's DPI calls, looked up: older systems lack them, and the driver runs everywhere.
template <typename Function> Function user32Entry(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// Per monitor aware, so that every rectangle the driver reports is in the screen's pixels,
// whatever the awareness of the program it looks at.
void becomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto set = user32Entry<SetContext>("SetProcessDpiAwarenessContext")) {
        set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))); // per monitor v2
    }
}

// dpi HWND: the window's DPI awareness (0 unaware, 1 system, 2 per monitor; -1 where the
// system cannot say) and the system's DPI. (Wine answers GetDpiForWindow for another
// process's window with 96 whatever the DPI, so the window's own DPI is not asked.)
bool commandDpi(const std::vector<std::string>& args) {
    HWND window = nullptr;
    if (args.empty() || !parseWindow(args[0], window) || !IsWindow(window)) {
        return fail("usage: dpi HWND");
    }
    using ForSystem = UINT(WINAPI*)();
    using WindowContext = HANDLE(WINAPI*)(HWND);
    using Awareness = int(WINAPI*)(HANDLE);
    const auto forSystem = user32Entry<ForSystem>("GetDpiForSystem");
    const auto context = user32Entry<WindowContext>("GetWindowDpiAwarenessContext");
    const auto awareness = user32Entry<Awareness>("GetAwarenessFromDpiAwarenessContext");
    emit("dpi system=%u awareness=%d", forSystem ? forSystem() : 0,
         context && awareness ? awareness(context(window)) : -1);
    return succeed();
}

// dpi-changed HWND DPI LEFT TOP RIGHT BOTTOM: WM_DPICHANGED as the system sends it when the
// window reaches a monitor of another DPI, its suggested rectangle written into the started
// program's memory, where the message's pointer must lead.
bool commandDpiChanged(const std::vector<std::string>& args) {
    HWND window = nullptr;
    unsigned long dpi = 0;
    long edges[4] = {};
    if (args.size() < 6 || !parseWindow(args[0], window) || !parseValue(args[1], dpi)) {
        return fail("usage: dpi-changed HWND DPI LEFT TOP RIGHT BOTTOM");
    }
    for (int i = 0; i < 4; ++i) {
        edges[i] = std::strtol(args[2 + i].c_str(), nullptr, 10);
    }
    if (child.hProcess == nullptr) {
        return fail("no program started");
    }
    const RECT suggested{edges[0], edges[1], edges[2], edges[3]};
    return sendWithChildData(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), &suggested,
                             sizeof suggested, "rectangle");
}

bool commandSaverRunning() {
    BOOL running = FALSE;
    const BOOL answered = SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    emit("saver-running value=%d answered=%d", running ? 1 : 0, answered ? 1 : 0);
    return succeed();
}

bool commandSleep(const std::vector<std::string>& args) {
    unsigned long ms = 0;
    if (args.empty() || !parseNumber(args[0], ms)) {
        return fail("usage: sleep MS");
    }
    pumpFor(static_cast<DWORD>(ms));
    return succeed();
}

std::string restAfterCommand(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        ++i;
    }
    if (i < line.size()) {
        ++i; // the one separator; the rest is taken as written
    }
    return line.substr(i);
}

std::string substitute(const std::string& line) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '%') {
            const size_t end = line.find('%', i + 1);
            if (end != std::string::npos) {
                auto entry = variables.find(line.substr(i + 1, end - i - 1));
                if (entry != variables.end()) {
                    out += entry->second;
                    i = end + 1;
                    continue;
                }
            }
        }
        out += line[i++];
    }
    return out;
}

// Runs one command line; returns false when it failed or asked to quit (`quit` sets *stop).
bool runCommand(const std::string& rawLine, bool& stop) {
    const std::string line = substitute(rawLine);
    std::vector<std::string> words = tokens(line);
    if (words.empty() || words[0][0] == '#') {
        return true;
    }
    const std::string name = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());
    if (name == "start") {
        return commandStart(restAfterCommand(line));
    }
    if (name == "app") { // the rest of the line is the path, blanks and all
        const std::string path = restAfterCommand(line);
        applicationName = path == "-" ? "" : path;
        return succeed();
    }
    if (name == "show-command") { // the next start's show command, as `start /min` gives one
        unsigned long command = 0;
        if (args.empty() || !parseNumber(args[0], command)) {
            return fail("usage: show-command N");
        }
        startShowCommand = static_cast<int>(command);
        return succeed();
    }
    if (name == "display-state") {
        return commandDisplayState(args);
    }
    if (name == "desktop") {
        emit("desktop hwnd=%u", handleValue(GetDesktopWindow()));
        return succeed();
    }
    if (name == "chdir") {
        if (args.empty() || !SetCurrentDirectoryA(restAfterCommand(line).c_str())) {
            return fail("SetCurrentDirectoryA failed with error %lu", GetLastError());
        }
        return succeed();
    }
    if (name == "setenv") {
        if (args.empty() || !SetEnvironmentVariableA(args[0].c_str(),
                                                     args.size() > 1 ? args[1].c_str() : nullptr)) {
            return fail("usage: setenv NAME [VALUE]");
        }
        return succeed();
    }
    if (name == "wait-exit") {
        return commandWaitExit(args);
    }
    if (name == "running") {
        return commandRunning();
    }
    if (name == "kill") {
        return commandKill();
    }
    if (name == "find") {
        return commandFind(args);
    }
    if (name == "window") {
        return commandDescribe(args);
    }
    if (name == "gone") {
        return commandGone(args);
    }
    if (name == "send" || name == "post") {
        return commandMessage(args, name == "post");
    }
    if (name == "parent-open") {
        return commandParentOpen(args);
    }
    if (name == "parent-show") {
        return commandParentShow(args);
    }
    if (name == "parent-size") {
        return commandParentSize(args);
    }
    if (name == "parent-close") {
        return commandParentClose();
    }
    if (name == "steal-foreground") {
        return commandStealForeground();
    }
    if (name == "helper-close") {
        return commandHelperClose();
    }
    if (name == "backdrop-open") {
        return commandBackdropOpen(args);
    }
    if (name == "backdrop-close") {
        return commandBackdropClose();
    }
    if (name == "monitors") {
        return commandMonitors();
    }
    if (name == "display-mode") {
        return commandDisplayMode(args);
    }
    if (name == "foreground") {
        return commandForeground();
    }
    if (name == "focus") {
        return commandFocus(args);
    }
    if (name == "record") {
        return commandRecord(args);
    }
    if (name == "input-time") {
        return commandInputTime();
    }
    if (name == "cursor") {
        return commandCursor();
    }
    if (name == "controls") {
        return commandControls(args);
    }
    if (name == "click") {
        return commandClick(args);
    }
    if (name == "dpi") {
        return commandDpi(args);
    }
    if (name == "dpi-changed") {
        return commandDpiChanged(args);
    }
    if (name == "saver-running") {
        return commandSaverRunning();
    }
    if (name == "sleep") {
        return commandSleep(args);
    }
    if (name == "echo") {
        emit("echo %s", restAfterCommand(line).c_str());
        return succeed();
    }
    if (name == "quit") {
        stop = true;
        return succeed();
    }
    return fail("unknown command %s", name.c_str());
}

// Standard input is read on a thread of its own, so that the main thread keeps handling the
// messages of the driver's windows while it waits for the next command.
struct LineQueue {
    CRITICAL_SECTION lock;
    HANDLE ready;
    std::vector<std::string> lines;
    bool ended = false;
};

LineQueue input;

DWORD WINAPI readInput(void*) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[1]; // Wine fills a larger read of a pipe before it returns
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        pending.append(buffer, got);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            pending.erase(0, end + 1);
            EnterCriticalSection(&input.lock);
            input.lines.push_back(line);
            LeaveCriticalSection(&input.lock);
            SetEvent(input.ready);
        }
    }
    EnterCriticalSection(&input.lock);
    if (!pending.empty()) {
        input.lines.push_back(pending);
    }
    input.ended = true;
    LeaveCriticalSection(&input.lock);
    SetEvent(input.ready);
    return 0;
}

int serve() {
    InitializeCriticalSection(&input.lock);
    input.ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CreateThread(nullptr, 0, readInput, nullptr, 0, nullptr);
    bool stop = false;
    while (!stop) {
        EnterCriticalSection(&input.lock);
        const bool ended = input.ended;
        std::vector<std::string> lines;
        lines.swap(input.lines);
        LeaveCriticalSection(&input.lock);
        for (const std::string& line : lines) {
            runCommand(line, stop);
            if (stop) {
                break;
            }
        }
        if (ended) {
            break;
        }
        if (!stop) {
            pumpWait(input.ready, INFINITE);
        }
    }
    return 0;
}

int script(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        fail("cannot open %s", path);
        return 1;
    }
    char buffer[8192];
    bool stop = false;
    bool allOk = true;
    while (!stop && std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (!runCommand(line, stop)) {
            allOk = false;
            break;
        }
    }
    std::fclose(file);
    return allOk ? 0 : 1;
}

// The command line after the program's own name, exactly as the system holds it.
std::string ownArguments() {
    const char* line = GetCommandLineA();
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"') {
            ++line;
        }
        if (*line == '"') {
            ++line;
        }
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t') {
            ++line;
        }
    }
    while (*line == ' ' || *line == '\t') {
        ++line;
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    becomeDpiAware();
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
        return serve();
    }
    if (argc >= 3 && std::strcmp(argv[1], "script") == 0) {
        return script(argv[2]);
    }
    bool stop = false;
    return runCommand(ownArguments(), stop) ? 0 : 1;
}
