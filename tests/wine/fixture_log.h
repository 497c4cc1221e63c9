// The record that the stand-in password libraries keep of what was done with them, one line
// per event in a fixed file of the test prefix, for the end-to-end tests to read.
#pragma once
#include <windows.h>

#include <cstdio>

#define FIXTURE_LOG_PATH "C:\\fixture-calls.log"

inline void fixtureLog(const char* line) {
    HANDLE file =
        CreateFileA(FIXTURE_LOG_PATH, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
    WriteFile(file, "\r\n", 2, &written, nullptr);
    CloseHandle(file);
}

// "load path=<where this copy of the library lives> pid=<process>"
inline void fixtureLogLoad(HINSTANCE module) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    char line[MAX_PATH + 64];
    std::snprintf(line, sizeof line, "load path=\"%s\" pid=%lu", path,
                  static_cast<unsigned long>(GetCurrentProcessId()));
    fixtureLog(line);
}
