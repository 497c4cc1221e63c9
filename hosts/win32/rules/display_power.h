// Whether the display shows anything, as Windows reports it, and what the loop draws for it.
// Pure rules over the numbers the messages carry, so that they are tested without a window.
#pragma once
#include <cstddef>
#include <cstdint>

enum class DisplayPower { On, Dimmed, Off };

// The data of a GUID_CONSOLE_DISPLAY_STATE notification (WM_POWERBROADCAST with
// PBT_POWERSETTINGCHANGE): 0 off, 1 on, 2 dimmed. Anything else counts as on, so that an
// unknown report never stops the frames.
DisplayPower displayPowerFromConsoleState(std::uint32_t data);

// The data of that notification, read from the `readable` bytes at `setting`, the lParam's
// POWERBROADCAST_SETTING (the setting's GUID, its DataLength, its data): false, `data`
// untouched, unless they hold all of it, the GUID is GUID_CONSOLE_DISPLAY_STATE and the data
// is 4 bytes. The pointer is whoever sent the message's, so its bytes are taken on no trust.
bool consoleStateFromSetting(const unsigned char* setting, std::size_t readable,
                             std::uint32_t& data);

// The lParam of SC_MONITORPOWER, which older systems send: 2 off, 1 low power (dimmed), -1
// on. Anything else counts as on.
DisplayPower displayPowerFromMonitorPower(std::intptr_t lParam);

// Whether a frame drawn now could be seen: a preview only while any of it is `shown`, any window
// only while the display shows something (a dimmed one still does).
bool canFramesBeSeen(bool shown, DisplayPower power);
