// The table of the kinds of source (see BibKinds.h).
#include "bibliography/windows/BibKinds.h"

#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"

// Translates between the dialog's radio button index and the record class id, and makes empty
// records by class id. The table also decides which kinds count as enterable, since
// IsEnterableKind searches it. A new kind therefore needs an entry here, a higher BIB_KIND_COUNT,
// a case in NewRecordOfKind and one in the frame's FormClassForKind.
short g_sourceTypeIndex = 0;

namespace {
// In the order of the source-type dialog's radio buttons.
constexpr int kKinds[BIB_KIND_COUNT] = {
    BIB_CLASS_BOOK,           BIB_CLASS_PART_OF_BOOK, BIB_CLASS_JOURNAL,         BIB_CLASS_MAGAZINE,
    BIB_CLASS_NEWSPAPER,      BIB_CLASS_REFERENCE_ARTICLE, BIB_CLASS_ONLINE_SOURCE, BIB_CLASS_TV_RADIO,
    BIB_CLASS_AUDIO_RECORDING, BIB_CLASS_FILM,         BIB_CLASS_LETTER,          BIB_CLASS_OTHER,
};
}  // namespace

// Index 2 gives the journal id; index 12 or -1 gives 0, for which NewRecordOfKind in turn answers
// null.
int KindFromSourceTypeIndex(int index) { return index >= 0 && index < BIB_KIND_COUNT ? kKinds[index] : 0; }

int SourceTypeIndexFromKind(int kind) {
  for (int i = 0; i < BIB_KIND_COUNT; ++i)
    if (kKinds[i] == kind) return i;
  return -1;
}

// The record comes from plain new and is registered nowhere here, so the caller has to take care
// of it and must test for null.
DBibWorkCited* NewRecordOfKind(int kind) {
  switch (kind) {
    case BIB_CLASS_BOOK: return new DBibBook;
    case BIB_CLASS_PART_OF_BOOK: return new DBibPartOfBook;
    case BIB_CLASS_REFERENCE_ARTICLE: return new DBibReferenceArticle;
    case BIB_CLASS_AUDIO_RECORDING: return new DBibAudioRecording;
    case BIB_CLASS_FILM: return new DBibFilm;
    case BIB_CLASS_JOURNAL: return new DBibJournal;
    case BIB_CLASS_MAGAZINE: return new DBibMagazine;
    case BIB_CLASS_NEWSPAPER: return new DBibNewspaper;
    case BIB_CLASS_TV_RADIO: return new DBibTVRadio;
    case BIB_CLASS_LETTER: return new DBibLetter;
    case BIB_CLASS_OTHER: return new DBibOther;
    case BIB_CLASS_ONLINE_SOURCE: return new DBibOnlineSource;
    default: return nullptr;
  }
}
