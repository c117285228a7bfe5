// Small serialisable classes shared by the archive tests and the fuzz
// target: a shape hierarchy whose objects refer to each other. Links are not
// owned (a damaged archive may link anything to anything); every live shape
// is kept in a registry so a test can free them all at the end.
#pragma once

#include <set>

#include "platform/afx/core/afx.h"

class CShape : public CObject {
  DECLARE_SERIAL(CShape)
 public:
  CShape();
  ~CShape() override;
  void Serialize(CArchive& ar) override;

  static int LiveCount();
  static void DeleteAll();

  LONG m_nX = 0;
  CString m_strName;
  CShape* m_pFirst = nullptr;
  CShape* m_pSecond = nullptr;

 private:
  static std::set<CShape*>& Registry();
};

class CCircle : public CShape {
  DECLARE_SERIAL(CCircle)
 public:
  void Serialize(CArchive& ar) override;
  double m_dRadius = 0;
};

// A runtime class without creation: must never come out of an archive.
class CNoCreate : public CObject {
  DECLARE_DYNAMIC(CNoCreate)
};
