// The saver's two settings, kept in the per-user registry: whether the mouse steers the camera
// and the detail level.
#pragma once
#include <windows.h>
#include <cstdint>

struct SaverSettings {
    // mouseControl and detail from the saver's own key (1 and 2 without them); only a
    // 4-byte REG_DWORD counts.
    void read();
    // Stores both settings as REG_DWORD, creating the key path where it is missing.
    // False when the key cannot be created or a value cannot be written.
    bool write() const;

    std::int32_t mouseControl = 1; // 1: drags steer the camera and moves do not close
    std::int32_t detail = 2;       // 0 Low, 1 Middle, 2 High, as stored
};

extern const char* const systemSaverKey;
extern const char* const saverSettingsKey;

// Only a REG_DWORD (or, with binaryToo, a REG_BINARY) of exactly 4 bytes counts: a string's
// characters or a shorter value read as a number would turn into a setting nobody chose.
bool queryRegistryDword(HKEY key, const char* name, std::uint32_t& out, bool binaryToo);
