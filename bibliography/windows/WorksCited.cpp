// The works-cited export: the list of the selected sources in the current
// style's order, as rich text with a style sheet for hanging-indented,
// double-spaced entries under a centred title, or as plain text.
//
// The file is written beside its target under a temporary name, flushed and
// renamed over the target at the end, so a failed export leaves the folder
// as it was; an existing file is replaced only after the user agreed (the
// frame asks, BibSplit.cpp).
#include "bibliography/windows/WorksCited.h"

#include <cstring>
#include <vector>

#include "bibliography/records/WorkCited.h"
#include "bibliography/windows/BibDoc.h"
#include "objectstore/DbStore.h"
#include "platform/afx/AfxRes.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/File.h"
#include "base/TextUtils.h"
#include "platform/afx/core/MemFile.h"

// Formats the selected sources as a works-cited list and writes it to a file or to a string.
// WriteWorksCited and WorksCitedText each supply an archive and call WriteWorksCitedList, which
// walks a cursor, collects the entries and then writes heading and entries. ChooseWorksCitedFile
// settles path and format beforehand. WriteWorksCited neither asks about an existing file nor
// tests for a bibliography's name, so its caller must do both first.
const char* const kWorksCitedReplacePrompt = " already exists.\nDo you want to replace it?";
const char* const kWorksCitedRefused =
    "A works-cited list cannot be saved over a bibliography. Choose another name: ";

namespace {
// The first brace stays open through the header; WriteWorksCitedList closes it after the last
// entry. The pair \fi-720\li720 makes the hanging indent, 720 twips or half an inch.
const char* const kRtfHeader[] = {
    "{\\rtf1\\deff2 {\\stylesheet{\\tx-720 \\sbasedon222\\snext0 Normal;}",
    "{\\s1\\fi-720\\li720\\sl480 \\sbasedon0\\snext1 MLA;}",
    "{\\s2\\fi-720\\li720\\sl480 \\sbasedon0\\snext2 APA;}",
    "{\\s3\\fi720\\sl480 \\sbasedon0\\snext3 APA-2;}}",
    "\\margt1890\\widowctrl\\ftnbj \\sectd \\sbknone\\linemod0\\cols1\\endnhere",
    "\\pard\\plain \\qc\\fi-720\\li720\\sl480 \\pard\\plain \\qc\\sl480 ",
};
const char* const kRtfTitleMLA = "Works Cited \\par \\pard\\plain \\s1 \\fi-720\\li720\\sl480 ";
const char* const kRtfTitleAPA = "References \\par \\pard\\plain \\s2\\fi-720\\li720\\sl480 ";


void Put(CArchive& ar, const char* text) { ar.Write(text, UINT(strlen(text))); }
}  // namespace

// A typed .rtf or .txt decides over the filter: "notes.txt" with filter 2 gives NOTES.TXT as plain
// text. Under filters 1 and 2 another typed extension is kept, so "essay.doc" with filter 2 and
// bTypedExtension set gives ESSAY.DOC as rich text.
WorksCitedTarget ChooseWorksCitedFile(const CString& typed, int nFilterIndex, bool bTypedExtension) {
  WorksCitedTarget t{typed, false};
  t.strPath.MakeUpper();
  if (t.strPath.Right(4) == ".RTF") {
    t.bRichText = true;
  } else if (t.strPath.Right(4) == ".TXT") {
    t.bRichText = false;
  } else if (nFilterIndex == 2) {
    t.bRichText = true;
    if (!bTypedExtension) t.strPath = GetNameWithoutExtension(t.strPath) + ".RTF";
  } else if (nFilterIndex == 1) {
    if (!bTypedExtension) t.strPath = GetNameWithoutExtension(t.strPath) + ".TXT";
  } else {
    t.strPath = GetNameWithoutExtension(t.strPath) + ".TXT";
  }
  return t;
}

// The comparison is case-sensitive, so pass a path already in upper case, as ChooseWorksCitedFile
// returns it.
bool IsRefusedWorksCitedName(const CString& upperPath) { return upperPath.Right(4) == ".BIB"; }

void CBibDoc::WriteRtfHeader(CArchive& ar) {
  for (const char* part : kRtfHeader) Put(ar, part);
  Put(ar, CitationStyle() == 1 ? kRtfTitleMLA : kRtfTitleAPA);
}

void CBibDoc::WriteWorksCitedList(CArchive& ar, BOOL bRichText) {
  if (!ar.IsStoring()) return;
  const int style = CitationStyle();
  CStringArray entries;
  // Starts with ten empty strings; with three selected sources, seven stay empty and the writing
  // loop skips them.
  entries.SetSize(10, 5);
  int n = 0;
  NewStyleCursor();
  if (m_pCursor != nullptr) {
    for (CDbPersist* o = m_pCursor->CurrentObject(); o != nullptr; o = m_pCursor->Next()) {
      DbHold hold(o);
      auto* r = static_cast<DBibWorkCited*>(o);
      if (!r->IsSelected()) continue;
      CBibText citation;
      if (style == 1 || r->GetClassID() == BIB_CLASS_OTHER) {
        r->FormatMLA(citation);
      } else {
        r->FormatAPA(citation);
      }
      if (!bRichText) citation.StripRtf();
      CString text(citation.GetText());
      ReplaceRepeatedly(text, "..", ".");
      entries.SetAtGrow(n++, text);
    }
  }
  DeleteCursor();
  if (bRichText) {
    WriteRtfHeader(ar);
  } else {
    Put(ar, style == 1 ? "Works Cited" : "References");
    Put(ar, "\r\n");
  }
  // Leaves a blank line under the plain heading; rich-text readers ignore bare line breaks.
  Put(ar, "\r\n");
  for (int i = 0; i < entries.GetSize(); ++i) {
    if (entries[i].IsEmpty()) continue;
    Put(ar, entries[i]);
    Put(ar, bRichText ? "\\par " : "\r\n");
  }
  if (bRichText) Put(ar, "}");
}

BOOL CBibDoc::WriteWorksCited(LPCTSTR lpszPathName, BOOL bRichText) {
  BeginWaitCursor();
  // Same folder as the target, so the final rename stays on one volume; MoveFileExA is not given
  // leave to copy.
  const CString temp = CString(lpszPathName) + ".~tmp";
  CFile file;
  CFileException fe;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
    EndWaitCursor();
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store, 4096);
    ar.m_pDocument = this;
    WriteWorksCitedList(ar, bRichText);
    // Closing here flushes the buffered rest inside the try, so a write error still reaches the
    // handler.
    ar.Close();
    file.Flush();
    file.Close();
  } catch (CException* e) {
    // The file is open exclusively, so it must be closed before the delete can succeed.
    file.Abort();
    ::DeleteFileA(temp);
    EndWaitCursor();
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  EndWaitCursor();
  if (!::MoveFileExA(temp, lpszPathName, MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFileA(temp);
    CFileException e2(CFileException::accessDenied, -1, lpszPathName);
    ReportSaveLoadException(lpszPathName, &e2, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  return TRUE;
}

std::string CBibDoc::WorksCitedText(BOOL bRichText) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    WriteWorksCitedList(ar, bRichText);
    // The archive must be closed first, or the tail of its buffer would be missing from the length
    // read below.
    ar.Close();
  }
  const ULONGLONG n = file.GetLength();
  std::string out(size_t(n), '\0');
  file.SeekToBegin();
  if (n > 0) file.Read(out.data(), UINT(n));
  return out;
}
