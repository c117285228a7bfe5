// Stand-in: the spell-check dialog, until the spelling front ends build it.
// It shows the dialog's template and checks nothing.
#pragma once

#include "linguistics/frontends/SpellEditor.h"
#include "platform/afx/afxwin.h"

class CSpellCheckDlg : public CDialog {
 public:
  CSpellCheckDlg(ISpellEditor* pEditor, CWnd* pParent = nullptr);
  ISpellEditor* m_pEditor;
};
