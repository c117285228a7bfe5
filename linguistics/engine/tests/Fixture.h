// A small linguistic data folder made by the tests themselves: a few
// hundred words with mixed case, final full stops, dotted abbreviations and
// accented letters, written through the engine's own writers.
#pragma once

#include <string>
#include <vector>

namespace fixture {

// Words as a user would type them, in the Windows character set.
const std::vector<std::string>& Words();
// Writes engphon.env, eng.env, eng32.clx and USA19.LEX (and, when asked,
// the definitions and thesaurus files) into a fresh folder; returns it with
// a final slash. The folder is removed when the process ends.
std::string MakeDataFolder(const std::string& name, bool lexicalFiles = false);
// The engine's form of Windows-1252 text (as its word lists hold it).
std::string Engine(const std::string& ansi);

}  // namespace fixture
