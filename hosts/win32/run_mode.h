// What the command line asked the program to do.
#pragma once

enum class RunMode { None, Configure, ChangePassword, Preview, Saver };
