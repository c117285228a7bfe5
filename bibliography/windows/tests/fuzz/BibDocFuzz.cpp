// Fuzz target over bibliography files opened through the bibliography
// document. An input whose first byte is 0 is taken as a file as it stands;
// any other input is a list of 3-byte patches (offset high, offset low,
// value to XOR) applied to the sample bibliography, which reaches deep into
// the records quickly. The document opens the file, walks it in both
// styles' orders, loads each source into its entry fields (and tests them
// for changes), builds each notecard's text, and writes both export forms
// to memory. Message boxes are answered by the framework fixture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bibliography/records/SortIndex.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/SampleBibliography.h"
#include "objectstore/DbFileLayer.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/fuzz/FilePatches.h"
#include "platform/afx/testing/AfxFixture.h"
#include "platform/testing/Scripting.h"

namespace {
CDbMemoryFileSystem* g_fs = nullptr;
kestrane_testing::AfxFixture* g_fx = nullptr;
std::vector<BYTE> g_sample;

class CFuzzApp : public CWinApp {
 public:
  CFuzzApp() : CWinApp("BibFuzz") {}
  BOOL InitInstance() override { return TRUE; }
};

// Message boxes are answered OK without being kept: the fixture's record of
// every box grew with each damaged input, so that every run looked like a
// leak to the fuzzer and was followed by a full leak check.
int AnswerOk(HWND, LPCTSTR, LPCTSTR, UINT) { return IDOK; }

void NotecardText(DBibWorkCited* r) {
  CBibText text;
  if (CBibDoc::CitationStyle() == 1) {
    r->FormatMLA(text);
  } else {
    r->FormatAPA(text);
  }
  text.StripRtf();
}

void Exercise(const std::vector<BYTE>& file) {
  g_fs->m_names.clear();
  g_fs->m_durableNames.clear();
  g_fs->PutFile("C:\\F.BIB", file);
  kestrane_testing::Scripting scripting(*g_fx);  // cancels the source-type dialog of an empty file
  auto doc = std::make_unique<CBibDoc>();
  doc->m_bAutoDelete = FALSE;
  if (doc->OnOpenDocument("C:\\F.BIB")) {
    for (int style : {1, 2}) {
      CBibDoc::SetFallbackStyle(style);
      for (int guard = 0; guard < 200 && doc->m_pCurrentSource != nullptr; ++guard) {
        doc->LoadRecordIntoForm();
        int flag = 0;
        doc->IsFormChanged(&flag);
        doc->UpdateEntryTitle();
        NotecardText(doc->m_pCurrentSource);
        const int before = doc->m_nPosition;
        doc->MoveNext();
        if (doc->m_nPosition == before) break;
      }
      for (int guard = 0; guard < 200 && doc->m_pCurrentSource != nullptr; ++guard) {
        const int before = doc->m_nPosition;
        doc->MovePrevious();
        if (doc->m_nPosition == before) break;
      }
      doc->WorksCitedText(TRUE);
      doc->WorksCitedText(FALSE);
    }
  }
  doc->OnCloseDocument();
  g_currentStore = nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g_fs = new CDbMemoryFileSystem;
  DbSetFileSystem(g_fs);
  DbKitStartup(0);
  g_dbMemoryBudget = int64_t(1) << 34;
  RegisterBibliographyClasses();
  WriteSampleBibliography("C:\\SAMPLE.BIB", true);
  g_sample = g_fs->GetFile("C:\\SAMPLE.BIB");
  g_fx = new kestrane_testing::AfxFixture;
  static CFuzzApp app;
  g_fx->Start(&app);
  AfxSetShowMessageBox(&AnswerOk);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(DbFileFromFuzzInput(data, size, g_sample, DB_PATCH_OFFSET_WRAPS));
  return 0;
}
