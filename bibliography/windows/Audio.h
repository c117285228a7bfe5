// CAudio: the entry form of a audio recording (dialog template IDD_BIB_AUDIO), bound to
// the document's m_audio entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CAudio : public CEFormView {
  DECLARE_DYNCREATE(CAudio)
 public:
  CAudio();
  void DoDataExchange(CDataExchange* pDX) override;
};
