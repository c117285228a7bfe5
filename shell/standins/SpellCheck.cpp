// Stand-in: the spell-check dialog (see SpellCheck.h).
#include "shell/standins/SpellCheck.h"

#include "resources/resource.h"

CSpellCheckDlg::CSpellCheckDlg(ISpellEditor* pEditor, CWnd* pParent) : CDialog(IDD_SPELL_CHECK, pParent), m_pEditor(pEditor) {}
