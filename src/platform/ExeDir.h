/** @file ExeDir.h  Where the running executable lies, for the files installed beside it. */
#pragma once

#include <string>

/// The folder of the running executable, without a trailing '/'; "" when it cannot be read.
std::string exeDir();
