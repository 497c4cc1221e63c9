// Resource numbers shared by the resource script and the code.
#pragma once

#define IDB_MARBLE_LARGE 112
#define IDB_NIGHT_VIEW 114
#define IDB_LANDSCAPE_LARGE 115
#define IDB_BANNER 126
#define IDB_MARBLE_SMALL 127
#define IDB_LANDSCAPE_SMALL 128
#define IDI_SAVER 1
#define IDD_SETTINGS 104
#define IDC_MOUSE_CONTROL 1000
#define IDC_DETAIL_LOW 1005
#define IDC_DETAIL_MIDDLE 1006
#define IDC_DETAIL_HIGH 1007
#define IDC_HOMEPAGE 1010
#define IDC_EMAIL 1011
#define IDS_DESCRIPTION 1
