#include "media/tests/MediaTestSupport.h"
