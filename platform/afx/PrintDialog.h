// CPrintDialog: the print and print set-up dialogs, and CPrintInfo, the
// state of one print job of a view (its dialog, the page range, the page
// being printed and its drawing rectangle).
//
// Ownership: the DEVMODE and DEVNAMES blocks in m_pd belong to whoever put
// them there. The application lends its own (CWinApp::DoPrintDialog) and
// takes back what the dialog hands out; any other blocks the dialog made
// are freed with the dialog object. A printer DC the dialog returns
// (PD_RETURNDC) belongs to the caller of GetPrinterDC, who deletes it.
#pragma once

#include "platform/afx/CommonDialog.h"
#include "platform/afx/Geometry.h"

class CDC;

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  ~CPrintDialog() override;

  // IDOK or IDCANCEL (a cancel, or a failure CommDlgExtendedError names).
  INT_PTR DoModal() override;
  // The default printer's settings without showing anything (and its DC
  // when PD_RETURNDC is set); FALSE when there is none.
  BOOL GetDefaults();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  // A new DC for the printer m_pd names (the caller deletes it).
  HDC CreatePrinterDC();

  int GetCopies() const;
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  // The range chosen, or -1 when the user did not choose page numbers.
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  // A copy of the chosen settings (FALSE when the dialog has none yet).
  BOOL GetDevMode(DEVMODEA& dm) const;

  PRINTDLG m_pd{};

  // The blocks lent by the application (never freed by the dialog).
  HGLOBAL m_hLentDevMode_ = nullptr;
  HGLOBAL m_hLentDevNames_ = nullptr;

 private:
  CString DevName_(int which) const;
};

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  // The job's print dialog (page numbers allowed, no selection).
  CPrintDialog* m_pPD;
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;  // print on the default printer without asking
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  void* m_lpUserData = nullptr;
  CRect m_rectDraw;  // the page's printable area in logical units

  // The document's pages (a view sets them in OnPreparePrinting; without a
  // maximum the document is taken as one page).
  void SetMinPage(UINT n) { m_pPD->m_pd.nMinPage = static_cast<WORD>(n); }
  void SetMaxPage(UINT n) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(n); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  // The pages to print, as the user chose them (all pages by default).
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
};

// A document whose length is unknown has this as its maximum page.
#define AFX_PRINT_UNKNOWN_MAX_PAGE 0xFFFF
