// The Start Over confirmation (see StartOverDlg.h).
#include "base/windows/StartOverDlg.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CStartOverDlg, CDialog)
END_MESSAGE_MAP()

CStartOverDlg::CStartOverDlg(CWnd* pParent) : CDialog(IDD_START_OVER, pParent) {}
