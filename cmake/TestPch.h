// The test programs' precompiled header: GoogleTest and the standard headers
// test files include (the libraries' own list, which the platform's headers
// pull into every test file, and the file-system headers the tests' scratch
// folders use). Every test file still includes what it uses; this only saves
// parsing them again in each file (cmake/Kestrane.cmake).
// Only headers that define nothing of the platform's own names belong here.
#pragma once

#include "LibraryPch.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
