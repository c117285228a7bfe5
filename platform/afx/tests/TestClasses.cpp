// The shape classes of TestClasses.h.
#include "platform/afx/tests/TestClasses.h"

// Shapes enter a registry when constructed and leave it when destroyed, so whatever an archive
// links together can be counted and freed once.
IMPLEMENT_SERIAL(CShape, CObject, 1)
IMPLEMENT_SERIAL(CCircle, CShape, 2)
IMPLEMENT_DYNAMIC(CNoCreate, CObject)

std::set<CShape*>& CShape::Registry() {
  static std::set<CShape*> s_registry;
  return s_registry;
}

CShape::CShape() { Registry().insert(this); }
CShape::~CShape() { Registry().erase(this); }

int CShape::LiveCount() { return static_cast<int>(Registry().size()); }

// Each destructor erases its own entry, so the first element is fetched afresh every round and the
// loop ends.
void CShape::DeleteAll() {
  while (!Registry().empty()) delete *Registry().begin();
}

void CShape::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nX << m_strName << m_pFirst << m_pSecond;
  } else {
    ar >> m_nX >> m_strName >> m_pFirst >> m_pSecond;
  }
}

void CCircle::Serialize(CArchive& ar) {
  CShape::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dRadius;
  } else {
    ar >> m_dRadius;
  }
}
