// Private to the file-format sources: what the reader gathers while the
// records of one document come in, before FinishDocumentRead rebuilds the
// document from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textengine/engine.h"

// Most bytes one read may allocate for records and text together; a file
// that asks for more is refused as damaged.
constexpr int64_t READ_ALLOCATION_CAP = 256ll << 20;
// Most data bytes one record may hold.
constexpr int64_t RECORD_DATA_CAP = 64ll << 20;

struct DocReadState {
  TextDocRecord* doc;
  std::vector<std::pair<int32_t, std::string>> texts;  // key-2 records: (start offset, bytes)
  int64_t allocated = 0;
  bool sawText = false;
  // The document's own list of text blocks (key 1, read only from files of
  // this version, whose layout of a block is known): (begin, end) of each
  // block, which the text records must fill exactly.
  bool sawBlocks = false;
  std::vector<std::pair<int32_t, int32_t>> blocks;
  DocReadState* prev = nullptr;
};

// The state of the read in progress for doc, or null.
DocReadState* CurrentReadState(TextDocRecord* doc);
// Charges bytes to the read's allocation cap; raises ERR_BAD_DOCUMENT past it.
void ChargeReadAllocation(TextDocRecord* doc, int64_t bytes);
// The largest element count a record of dataLength bytes may claim.
int32_t BoundedCount(TextDocRecord* doc, int64_t count, int64_t dataLength, int64_t elementBytes);
// The text records of the document read must be all the text it has: see
// fileformat.cpp. Raises ERR_BAD_DOCUMENT when they are not.
void CheckTextIsWhole(TextDocRecord* doc, const DocReadState& state);
