// Entry of a test build of the saver, gyrolith_faults.scr, never shipped: the saver's own
// process (saver_process.h), after one system call of the window's set-up has been made to fail
// as GYROLITH_FAULT names it:
//   register-class       RegisterClassA fails
//   choose-pixel-format  ChoosePixelFormat finds no format
//   set-pixel-format     SetPixelFormat fails
//   create-context       wglCreateContext makes no context
//   make-current         wglMakeCurrent fails
// The call is replaced in this program's import table, so the saver's code runs unchanged.
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "hosts/win32/saver_process.h"

namespace {

ATOM WINAPI failingRegisterClass(const WNDCLASSA*) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

int WINAPI failingChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR*) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return 0;
}

BOOL WINAPI failingSetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return FALSE;
}

HGLRC WINAPI failingCreateContext(HDC) {
    SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return nullptr;
}

BOOL WINAPI failingMakeCurrent(HDC, HGLRC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

bool sameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// Points this module's import of `library`!`entry` at `replacement`.
bool replaceImport(const char* library, const char* entry, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        if (!sameName(reinterpret_cast<const char*>(base + descriptor->Name), library)) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), entry) != 0) {
                continue;
            }
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const char* fault = std::getenv("GYROLITH_FAULT");
    bool replaced = true;
    if (fault == nullptr) {
    } else if (std::strcmp(fault, "register-class") == 0) {
        replaced = replaceImport("user32.dll", "RegisterClassA",
                                 reinterpret_cast<void*>(failingRegisterClass));
    } else if (std::strcmp(fault, "choose-pixel-format") == 0) {
        replaced = replaceImport("gdi32.dll", "ChoosePixelFormat",
                                 reinterpret_cast<void*>(failingChoosePixelFormat));
    } else if (std::strcmp(fault, "set-pixel-format") == 0) {
        replaced = replaceImport("gdi32.dll", "SetPixelFormat",
                                 reinterpret_cast<void*>(failingSetPixelFormat));
    } else if (std::strcmp(fault, "create-context") == 0) {
        replaced = replaceImport("opengl32.dll", "wglCreateContext",
                                 reinterpret_cast<void*>(failingCreateContext));
    } else if (std::strcmp(fault, "make-current") == 0) {
        replaced = replaceImport("opengl32.dll", "wglMakeCurrent",
                                 reinterpret_cast<void*>(failingMakeCurrent));
    } else {
        replaced = false;
    }
    if (!replaced) {
        return 3; // the test asked for something this build cannot do
    }
    return saverMain(instance, showCommand, LoopOptions{});
}
