// A small sample bibliography, one source of several kinds, written through
// the records library: the demo student's "SAMPLE.BIB" (made at build time
// by tools/samplebib) and a ready file for tests. The kit must be running
// with the bibliography classes registered.
#pragma once

// Writes the sample to the path (Windows form); false when the store could
// not be written. A software source first in both orders on request.
bool WriteSampleBibliography(const char* path, bool bSoftwareFirst = false);
