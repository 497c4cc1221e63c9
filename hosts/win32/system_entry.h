// A typed entry of a system library that is already loaded or was loaded by the caller.
#pragma once
#include <windows.h>

// GetProcAddress gives a generic function pointer; the entry's own type is known by name.
// Null where the library lacks the entry (an older system).
template <typename Entry> Entry findEntry(HMODULE library, const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}
