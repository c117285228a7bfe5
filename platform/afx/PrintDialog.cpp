// CPrintDialog over PrintDlg, and CPrintInfo.
#include "platform/afx/PrintDialog.h"

#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win32/commdlg/filedialogfolder.h"
#include "platform/win32/gdi/printer.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags & ~static_cast<DWORD>(PD_RETURNIC);
  // The set-up dialog only chooses; the print dialog also makes the DC.
  if (bPrintSetupOnly) m_pd.Flags = (m_pd.Flags | PD_PRINTSETUP) & ~static_cast<DWORD>(PD_RETURNDC);
  else m_pd.Flags |= PD_RETURNDC;
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nMinPage = 1;
  m_pd.nToPage = m_pd.nMaxPage = AFX_PRINT_UNKNOWN_MAX_PAGE;
}

CPrintDialog::~CPrintDialog() {
  // Blocks the dialog itself made are freed; lent ones go back untouched.
  if (m_pd.hDevMode != nullptr && m_pd.hDevMode != m_hLentDevMode_) ::GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames != nullptr && m_pd.hDevNames != m_hLentDevNames_) ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = PreModal_();
  // What is printed is the active window's document: a print to file
  // starts beside it.
  CString strDocument;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != nullptr && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    if (CFrameWnd* pFrame = static_cast<CFrameWnd*>(pMain)->GetActiveFrame())
      if (CDocument* pDoc = pFrame->GetActiveDocument()) strDocument = pDoc->GetPathName();
  ::UserSetPrintDocument(strDocument);
  BOOL ok = ::PrintDlgA(&m_pd);
  ::UserSetPrintDocument(nullptr);
  PostModal_();
  return ok ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  // The dialog refuses defaults over blocks it was given; the ones it made
  // earlier are replaced.
  if (m_pd.hDevMode != nullptr || m_pd.hDevNames != nullptr) {
    if (m_pd.hDevMode != m_hLentDevMode_) ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != m_hLentDevNames_) ::GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
  }
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL ok = ::PrintDlgA(&m_pd);
  m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDEFAULT);
  return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDevNames == nullptr) return nullptr;
  CString device = GetDeviceName(), driver = GetDriverName(), port = GetPortName();
  if (device.IsEmpty()) return nullptr;
  DEVMODEA dm{};
  BOOL haveMode = GetDevMode(dm);
  m_pd.hDC = ::CreateDCA(driver, device, port.IsEmpty() ? nullptr : port.GetString(), haveMode ? &dm : nullptr);
  return m_pd.hDC;
}

int CPrintDialog::GetCopies() const {
  // With PD_USEDEVMODECOPIES the device makes the copies and the count is
  // in the DEVMODE.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    DEVMODEA dm{};
    if (GetDevMode(dm)) return dm.dmCopies > 0 ? dm.dmCopies : 1;
  }
  return m_pd.nCopies;
}

BOOL CPrintDialog::GetDevMode(DEVMODEA& dm) const {
  if (m_pd.hDevMode == nullptr || ::GlobalSize(m_pd.hDevMode) < sizeof(DEVMODEA)) return FALSE;
  const auto* p = static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode));
  if (p == nullptr) return FALSE;
  dm = *p;
  ::GlobalUnlock(m_pd.hDevMode);
  return TRUE;
}

CString CPrintDialog::DevName_(int which) const {
  // DEVNAMES holds character offsets from its start; each is checked
  // against the block's size before use.
  if (m_pd.hDevNames == nullptr) return CString();
  SIZE_T size = ::GlobalSize(m_pd.hDevNames);
  const auto* dn = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
  if (dn == nullptr) return CString();
  CString out;
  if (size >= sizeof(DEVNAMES)) {
    WORD off = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
    const char* base = reinterpret_cast<const char*>(dn);
    if (off < size) {
      SIZE_T n = 0;
      while (off + n < size && base[off + n] != '\0') ++n;
      out = CString(base + off, static_cast<int>(n));
    }
  }
  ::GlobalUnlock(m_pd.hDevNames);
  return out;
}

CString CPrintDialog::GetDriverName() const { return DevName_(0); }
CString CPrintDialog::GetDeviceName() const { return DevName_(1); }
CString CPrintDialog::GetPortName() const { return DevName_(2); }

// ---- CPrintInfo ----------------------------------------------------------------
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {}

CPrintInfo::~CPrintInfo() {
  // A DC the printing did not take is deleted with the job.
  if (m_pPD->m_pd.hDC != nullptr) ::DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}
