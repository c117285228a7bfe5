// The test programs' precompiled header: GoogleTest and the standard headers
// most test files include. Every test file still includes what it uses; this
// only saves parsing them again in each file (cmake/Kestrane.cmake).
// Only headers that define nothing of the platform's own names belong here.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
