// The shared rules of the class network's windows (see
// ClassNetWindows.h).
#include "classnet/windows/ClassNetWindows.h"

#include <cstring>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "base/ShellMessage.h"

// Normalizes and checks the names and passwords typed into the dialogs, joins names into list
// keys, and decides who may change which user. A typed name goes through NormalizeUserName first
// and IsAcceptableUserName second, so the check sees the form that is kept. The permission rules
// read the class roster and the registration table passed to them and keep no state of their own.
// WipeString overwrites a password's characters once a dialog is done with it.
const char* const kInvalidUserNameMessage = "Invalid user name.  Please enter the name again.\n";
const char* const kInvalidPasswordMessage = "Invalid password entry.  Please enter password again.\n";

namespace {

// Names are shorter than this (the login's rule).
constexpr int kNameLimit = 32;
// Inclusive, unlike kNameLimit: a password of 8 characters passes, while a name of 32 is refused
// and 31 is the longest accepted.
constexpr int kPasswordLimit = 8;
// The messages' name for the whole class.
constexpr char kEveryone[] = "Everyone";

// Takes an unsigned char so that bytes from 0x80 up are not negative and mistaken for control
// characters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A comma is refused because MakeNameKey puts one between last and first name, and a key with a
// second comma could be split in the wrong place.
bool NameCharactersAcceptable(const CString& name, bool allowBlank) {
  for (int i = 0; i < name.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == ',' || IsControl(c)) return false;
    if (c == ' ' && !allowBlank) return false;
  }
  return true;
}

}  // namespace

int ClassNetMessage(LPCSTR text, UINT style) { return ShellMessageBox(text, style); }

void ReplaceAll(CEdit& box, const CString& text) {
  box.SetSel(0, -1);
  box.ReplaceSel(text);
}

// Trims both ends, lowers the whole name and raises its first letter only: "  mARY ann " becomes
// "Mary ann". A name that is empty or does not start with a letter passes through without the last
// step.
CString NormalizeUserName(const CString& name) {
  CString result = name;
  result.TrimLeft();
  result.TrimRight();
  result.MakeLower();
  if (!result.IsEmpty() && ::IsCharAlphaA(result[0])) {
    char first[2] = {result[0], 0};
    ::CharUpperA(first);
    result.SetAt(0, first[0]);
  }
  return result;
}

// A blank is allowed inside the first name but not in the last. "Everyone" is refused in any case,
// since a user of that name could not be told from the whole class in messages.
BOOL IsAcceptableUserName(const CString& firstName, const CString& lastName) {
  if (firstName.IsEmpty() || lastName.IsEmpty()) return FALSE;
  if (firstName.GetLength() >= kNameLimit || lastName.GetLength() >= kNameLimit) return FALSE;
  if (!NameCharactersAcceptable(firstName, true) || !NameCharactersAcceptable(lastName, false)) return FALSE;
  if (firstName.CompareNoCase(kEveryone) == 0 || lastName.CompareNoCase(kEveryone) == 0) return FALSE;
  // The folder name does not depend on the id's digits.
  return IsValidFolderName(BuildUserFolderName(static_cast<LPCSTR>(firstName), static_cast<LPCSTR>(lastName), "000"));
}

CString MakeNameKey(const CString& lastName, const CString& firstName) { return lastName + ", " + firstName; }

BOOL IsAcceptablePassword(const CString& password) {
  if (password.IsEmpty() || password.GetLength() > kPasswordLimit) return FALSE;
  for (int i = 0; i < password.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(password[i]);
    if (c == ' ' || IsControl(c)) return FALSE;
  }
  return TRUE;
}

void WipeString(CString& text) {
  const int nLength = text.GetLength();
  if (nLength > 0) {
    // The writes go through a volatile pointer so that the compiler may not drop them as useless
    // before the string is emptied. Copies held in other strings need their own call.
    volatile char* p = text.GetBuffer(nLength);
    for (int i = 0; i < nLength; ++i) p[i] = 0;
    text.ReleaseBuffer(0);
  }
  text.Empty();
}

// The first class with this code decides, with instructor names compared regardless of case. An
// unknown code gives FALSE.
BOOL IsAnotherInstructorsClass(const CClassRoster& classes, LPCSTR lastName, LPCSTR firstName, LPCSTR classCode) {
  for (int i = 0; i < classes.GetCount(); ++i) {
    const ClassRecord& r = classes.GetAt(i);
    if (lstrcmpA(r.GetCode(), classCode) == 0)
      return lstrcmpiA(r.GetInstructorLastName(), lastName) != 0 ||
             lstrcmpiA(r.GetInstructorFirstName(), firstName) != 0;
  }
  return FALSE;
}

// Tests run from the widest right to the narrowest: an administrator may change anyone, a user who
// is no instructor nobody, and an instructor himself and the users registered in a class of his.
BOOL MayChangeUser(const ActingUser& who, const UserRecord& target, CClassRoster& classes,
                   CRegistrationTable& registrations) {
  if (who.bAdministrator) return TRUE;
  if (!who.bInstructor) return FALSE;
  if (who.lastName == target.GetLastName() && who.firstName == target.GetFirstName()) return TRUE;
  // The administrator and the other instructors are the administrator's.
  if (target.GetId() == 0 || target.IsInstructor()) return FALSE;
  const int nEntry = registrations.FindUser(target.GetId());
  if (nEntry < 0) return FALSE;
  // One shared class is enough: for a user registered in two classes, the second still gives TRUE
  // if only that one is the instructor's. A code the roster does not know is passed over.
  for (const std::string& code : registrations.GetAt(nEntry).m_codes) {
    const ClassRecord* pClass = classes.FindByCode(code.c_str());
    if (pClass != nullptr && who.lastName == pClass->GetInstructorLastName() &&
        who.firstName == pClass->GetInstructorFirstName())
      return TRUE;
  }
  return FALSE;
}

BOOL CreateClassUserFolderNamed(LPCSTR userFolder, LPCSTR classCode) {
  return CreateClassMemberFolder(userFolder, classCode);
}
