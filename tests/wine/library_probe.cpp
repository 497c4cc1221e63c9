// Loads a library by the saver's system-directory rule, both forms of it, and prints where
// each form found it, so that a test can put copies of a library in the application's and
// the current directory and see which one answers. Usage: library_probe.exe NAME
#include <windows.h>

#include <cstdio>

#include "hosts/win32/password.h"

namespace {

void report(const char* form, HMODULE library) {
    char path[MAX_PATH] = "";
    if (library != nullptr) {
        GetModuleFileNameA(library, path, MAX_PATH);
    }
    std::printf("%s loaded=%d path=\"%s\"\n", form, library != nullptr ? 1 : 0, path);
    if (library != nullptr) {
        FreeLibrary(library);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("err usage: library_probe.exe NAME\n");
        return 1;
    }
    report("system", loadSystemLibrary(argv[1]));
    report("path", loadBySystemPath(argv[1]));
    std::printf("ok\n");
    return 0;
}
