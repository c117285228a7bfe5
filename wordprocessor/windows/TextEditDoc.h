// CTextEditDoc: the base of the word processor's documents. None of them
// holds the text: it lives in the "richtext" control of the document's view
// (CTextEditView), and files are read and written by handing an open file
// to that control. Documents are stored in the engine's own format (.pgf)
// or as plain text (.txt).
//
// Saving writes a temporary file in the target's folder, flushes it and
// renames it over the target, so a failed save always leaves the old file.
// A file changed on disk by someone else since the document read or last
// saved it is only written over after the user says so (CDocument's stamp).
#pragma once

#include "platform/afx/afxwin.h"

class CTextEditView;

class CTextEditDoc : public CDocument {
  DECLARE_DYNAMIC(CTextEditDoc)
 public:
  CTextEditDoc();
  ~CTextEditDoc() override;

  // ---- Fields, in this order ----
  CString m_strDefaultExt;
  CString m_strSavedPath;
  int m_bSaveTypeChosen;
  CString m_strSaveType;

  // How ReadFile found the file.
  enum ReadKind { kReadDocument, kReadAsText, kReadFailed };

  // Reads the file into the view's control: a native document as such, any
  // other file as plain text. Answers the control's result (bytes read, -1
  // on failure); *pKind (may be null) says which way it was read.
  LRESULT ReadFile(CTextEditView* pView, LPCTSTR lpszPath, LPCTSTR lpszExt, ReadKind* pKind = nullptr);
  // Writes the view's text to the path: the engine format when the
  // extension is m_strDefaultExt, else plain text. Answers the bytes
  // written, or -1 with nothing written when the file was changed by someone
  // else since this document read or saved it and the user chose not to
  // write over it. Throws a CFileException when the file cannot be written
  // (folder gone, target read-only or not writable, write failed); the old
  // file is then untouched.
  LRESULT WriteFile(CTextEditView* pView, LPCTSTR lpszPath, LPCTSTR lpszExt);
  CTextEditView* GetEditView() const;
  // "Word Processing (*.pgf)|*.pgf|Text files (*.txt)|*.txt|" with each '|'
  // a zero character.
  static CString BuildFileFilter();

  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;

  // Save a Copy.
  void OnFileSaveCopy();
  // Whether the text was changed since it was read or last saved (the
  // view's control counts the changes; the modified flag is brought up to
  // date from it).
  BOOL HasChanges() const;
  // Runs OnSaveDocument and reports a file that could not be written with a
  // message naming it; answers the save's result.
  BOOL SaveAndReport(LPCTSTR lpszPathName);
  // The extension of a path in upper case, without the dot; empty when the
  // name has none or ends in a dot.
  static CString PathExtension(LPCTSTR lpszPath);
  // The question asked when a close could not write the file; the user's
  // answer (IDYES closes without saving).
  static int AskCloseWithoutSaving(const CString& path);

  // ---- The writing windows' behaviour, shared by their documents ----
  // An empty path makes the document untitled ("Untitled"); else the
  // framework's SetPathName.
  void SetPathOrUntitled(LPCTSTR lpszPathName, BOOL bAddToMRU);
  // Writes the view's text to the path whether modified or not, in the
  // format of the path's extension unless a dialog chose the type.
  BOOL SaveAsTyped(LPCTSTR lpszPathName);
  // Asks "Save changes to %1?" when the control reports changes, and saves.
  BOOL SaveModifiedAsking();
  // Saves to the path, or to a name asked in the save dialog (no path).
  BOOL DoSaveAsking(LPCTSTR lpszPathName, BOOL bReplace);
  // The framework's close check (which runs SaveModified), with a file that
  // cannot be written turned into the question whether to close anyway.
  BOOL CanCloseAsking(CFrameWnd* pFrame);
  // The silent save of a close or exit (journal, announcement, stage
  // documents): TRUE when saved, or when its save was declined at the
  // changed-file question and the user then chose to close without saving.
  BOOL SaveForClose();
  // File Save of the writing windows: to the path, or Save a Copy from the
  // user's folder when there is none.
  void SaveToPathOrCopy();

 protected:
  // The save dialog of Save a Copy and of the first save: FALSE on Cancel.
  BOOL PromptSaveName(CString& path, BOOL bPathMustExist, LPCTSTR lpszDefExt, CString& strExt, CString& strTitle);

  DECLARE_MESSAGE_MAP()
};

// The message shown when a file could not be written elsewhere than at a
// close; %s is the path.
extern const char kSaveFailedFormat[];
// Told when a name typed in a save dialog is too long for a path.
extern const char kNameTooLong[];
