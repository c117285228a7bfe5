// The libraries' precompiled header: the standard headers the product's
// files include, chosen by counting what their preprocessed sources pull in
// (these cover about 98% of the standard-library lines a library file
// parses; a typical file was nine tenths standard headers). Every source
// file still includes what it uses; this only saves parsing the same
// headers again in each file (cmake/Kestrane.cmake, KESTRANE_PCH).
// Standard headers only: a project header here would let every library see
// headers above its layer, and it would rebuild everything when it changed.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>
