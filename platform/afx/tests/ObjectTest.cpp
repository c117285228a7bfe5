// Runtime classes: derivation tests, creation by class and by name, and
// the declaration macros in classes that do or do not use "override".
#include <gtest/gtest.h>

#include <cstring>

#include "platform/afx/core/afx.h"
#include "platform/afx/tests/TestClasses.h"

namespace {

// Two small classes, one creatable and one not, give the tests a known chain: CDog, CAnimal,
// CObject. The tests then ask the runtime class descriptors about it, comparing descriptors by
// address, and also use the shapes of TestClasses.h as classes outside that chain. Objects made by
// CreateObject belong to the test and are deleted there, while caught exceptions are released
// through Delete. The last test covers the mapping from system error codes to causes and the
// message text.
class CAnimal : public CObject {
  DECLARE_DYNCREATE(CAnimal)
 public:
  void Serialize(CArchive&) override {}  // "override" beside the macro
};

class CDog : public CAnimal {
  DECLARE_DYNAMIC(CDog)
 public:
  virtual void Speak() {}  // no "override" anywhere
};

// Each macro names the immediate base, which becomes m_pBaseClass; naming a class further up would
// drop a link from the chain that IsKindOf follows.
IMPLEMENT_DYNCREATE(CAnimal, CObject)
IMPLEMENT_DYNAMIC(CDog, CAnimal)

TEST(ObjectTest, IsKindOfFollowsTheBaseChain) {
  CDog dog;
  CAnimal animal;
  struct Case {
    const CObject* pObject;
    const CRuntimeClass* pClass;
    bool expected;
  };
  // CShape shares only CObject with CAnimal, so a common root must not count as kinship. A null
  // class must give false, not a crash.
  const Case cases[] = {
      {&dog, RUNTIME_CLASS(CDog), true},       {&dog, RUNTIME_CLASS(CAnimal), true},
      {&dog, RUNTIME_CLASS(CObject), true},    {&animal, RUNTIME_CLASS(CDog), false},
      {&animal, RUNTIME_CLASS(CShape), false}, {&dog, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pObject->IsKindOf(c.pClass) != FALSE, c.expected)
        << c.pObject->GetRuntimeClass()->m_lpszClassName << " vs "
        << (c.pClass != nullptr ? c.pClass->m_lpszClassName : "null");
  }
  EXPECT_EQ(dog.GetRuntimeClass(), RUNTIME_CLASS(CDog));
  EXPECT_EQ(RUNTIME_CLASS(CDog)->m_pBaseClass, RUNTIME_CLASS(CAnimal));
  // Inheriting a Serialize override from CAnimal is not enough: without the SERIAL macros a class
  // does not count as serializable.
  EXPECT_FALSE(dog.IsSerializable());
}

TEST(ObjectTest, CreateObjectOnlyForCreatableClasses) {
  CObject* pAnimal = RUNTIME_CLASS(CAnimal)->CreateObject();
  // An ASSERT, because the next lines dereference the pointer.
  ASSERT_NE(pAnimal, nullptr);
  EXPECT_EQ(pAnimal->GetRuntimeClass(), RUNTIME_CLASS(CAnimal));
  delete pAnimal;
  // CDog has a usable constructor, but DECLARE_DYNAMIC gives its descriptor no way to call it, so
  // creation yields null.
  EXPECT_EQ(RUNTIME_CLASS(CDog)->CreateObject(), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(ObjectTest, ClassesAreFoundByTheirExactName) {
  EXPECT_EQ(CRuntimeClass::FromName("CDog"), RUNTIME_CLASS(CDog));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("CStringArray"), RUNTIME_CLASS(CStringArray));
  EXPECT_EQ(CRuntimeClass::FromName("cdog"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

  // Creation by name gives a plain CObject pointer. CCircle enters the shape registry when
  // constructed, and the delete below takes it out again.
  CObject* pCircle = CRuntimeClass::CreateObject("CCircle");
  ASSERT_NE(pCircle, nullptr);
  EXPECT_TRUE(pCircle->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(pCircle->IsSerializable());
  // The 2 is the schema number passed to IMPLEMENT_SERIAL for CCircle.
  EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_wSchema, 2u);
  delete pCircle;
  EXPECT_EQ(CRuntimeClass::CreateObject("CDog"), nullptr);
}

TEST(ObjectTest, ExceptionsAreCaughtAsPointersToTheirBase) {
  struct Case {
    // Lambdas without captures convert to plain function pointers, so the table can hold them
    // directly.
    void (*pfnThrow)();
    const CRuntimeClass* pClass;
  };
  const Case cases[] = {
      {[] { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, "A:\\X.TXT"); },
       RUNTIME_CLASS(CFileException)},
      {[] { AfxThrowArchiveException(CArchiveException::badClass); }, RUNTIME_CLASS(CArchiveException)},
      {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
      {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
  };
  for (const Case& c : cases) {
    // Stays null if nothing is thrown, which makes the comparison after the catch fail.
    const CRuntimeClass* pCaught = nullptr;
    try {
      c.pfnThrow();
    } catch (CException* e) {
      // Read before Delete, which may free the exception; the descriptor itself is static and
      // outlives it.
      pCaught = e->GetRuntimeClass();
      e->Delete();  // the memory exception is static: Delete leaves it alone
    }
    EXPECT_EQ(pCaught, c.pClass);
  }
}

TEST(ObjectTest, FileExceptionCausesAndMessages) {
  struct Case {
    LONG lOsError;
    int cause;
  };
  // The last row is a code with no entry of its own and must fall back to generic.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound}, {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},   {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation}, {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},         {ERROR_INVALID_HANDLE, CFileException::invalidFile},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles}, {12345, CFileException::generic},
  };
  for (const Case& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.lOsError), c.cause) << c.lOsError;

  CFileException e(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, "N:\\RECORDS\\ALLUSERS.DAT");
  char sz[200];
  ASSERT_TRUE(e.GetErrorMessage(sz, sizeof sz));
  EXPECT_NE(std::strstr(sz, "N:\\RECORDS\\ALLUSERS.DAT"), nullptr) << sz;
  char szSmall[8];
  ASSERT_TRUE(e.GetErrorMessage(szSmall, sizeof szSmall));
  // A short buffer is no failure: the message is cut to 7 characters plus the terminating zero in
  // the 8 bytes.
  EXPECT_EQ(std::strlen(szSmall), sizeof szSmall - 1);
}
}  // namespace
