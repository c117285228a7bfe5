// The kit's document classes. CDbDocumentBase keeps every kit document in
// one ring, so the kit can find (and raise) the document of the current
// store; CDbDocMFC owns one store and maps the framework's new, open, save
// and close onto it. Each bibliography document derives from CDbDocMFC.
#pragma once

#include "objectstore/DbBase.h"
#include "platform/afx/Document.h"

class CDbDocumentBase : public CDocument {
  DECLARE_DYNAMIC(CDbDocumentBase)
 public:
  CDbDocumentBase();
  ~CDbDocumentBase() override;

  virtual CDbStore* GetStore() = 0;
  BOOL IsModified() override = 0;
  virtual void SetStore(CDbStore* store) = 0;
  virtual void SetModified(BOOL bModified) = 0;

  // The n-th document of the ring counting from the head (1-based), or null.
  static CDbDocumentBase* GetDbDocument(int n);
  // Makes the document whose store is the current store the head.
  static void RaiseCurrentStoreDocument();
  // Makes `store` current and, for a store, raises its document.
  static void SetCurrentStore(CDbStore* store);

  // 1 for the first kit document made, then counting up.
  int GetDocumentNumber() const { return m_nDbDocNumber; }

 private:
  CDbDocumentBase* m_pNextDbDoc = nullptr;
  int m_nDbDocNumber = 0;
};

class CDbDocMFC : public CDbDocumentBase {
  DECLARE_DYNCREATE(CDbDocMFC)
 public:
  CDbDocMFC();
  ~CDbDocMFC() override;

  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  void OnCloseDocument() override;

  CDbStore* GetStore() override { return m_pStore; }
  BOOL IsModified() override { return CDocument::IsModified(); }
  void SetStore(CDbStore* store) override;
  void SetModified(BOOL bModified) override { SetModifiedFlag(bModified); }

  // The read-only flag new documents start with (opens use GENERIC_READ only).
  static BOOL s_bDefaultReadOnly;

  BOOL m_bReadOnly;
  BOOL m_bAddToRecent = TRUE;
  // The last opening was read-only because the user may not or cannot
  // change the file where it lies (their role's rights there, a CD, a
  // read-only file, folder or file system), though the document asked to
  // write.
  BOOL m_bOpenedReadOnly = FALSE;

 protected:
  // Closes and deletes the store (uncommitted changes are dropped).
  void DiscardStore();
  // Shows the framework's load or save message for a kit failure.
  void ReportKitFailure(LPCTSTR lpszPathName, BOOL bMemory, LONG lError, BOOL bSaving);

  CDbStore* m_pStore = nullptr;
};
