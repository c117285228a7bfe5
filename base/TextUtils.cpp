// The base's text utilities (see TextUtils.h).
#include "base/TextUtils.h"

#include <string>

#include "base/ShellMessage.h"

namespace {

constexpr char kDiminishingMessage[] = "Diminishing String Contains Search String.";

// Character classes of the texts, fixed to ASCII so that they never depend on
// the process locale (the texts are Windows-1252; bytes above 127 count as
// letters here).
bool IsPunctuation(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Index of the "." that starts the extension of the name's last component, or -1.
int ExtensionDot(const CString& name) {
  const int dot = name.ReverseFind('.');
  if (dot < 0) return -1;
  for (int i = dot + 1; i < name.GetLength(); ++i) {
    const char c = name[i];
    if (c == '\\' || c == '/' || c == ':') return -1;
  }
  return dot;
}

}  // namespace

void IntToText(int nValue, char* pszBuffer) {
  if (pszBuffer == nullptr) return;
  unsigned value = nValue > 0 ? unsigned(nValue) : 0;
  char digits[kIntTextSize];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) pszBuffer[i] = digits[n - 1 - i];
  pszBuffer[n] = '\0';
}

CString GetNameWithoutExtension(const CString& strName) {
  CString name = strName;
  name.MakeUpper();
  const int dot = ExtensionDot(name);
  return dot <= 0 ? name : name.Left(dot);
}

CString GetFileExtension(const CString& strName) {
  CString name = strName;
  name.MakeUpper();
  const int dot = ExtensionDot(name);
  if (dot < 0 || dot == name.GetLength() - 1) return CString();
  return name.Mid(dot + 1);
}

void ReplaceAll(CString& strText, LPCSTR pszSearch, LPCSTR pszReplacement) {
  if (pszSearch == nullptr || *pszSearch == '\0') return;
  const std::string search(pszSearch), replacement(pszReplacement ? pszReplacement : "");
  const std::string text(strText.GetString(), size_t(strText.GetLength()));
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + search.size();
  }
  out.append(text, from, std::string::npos);
  strText = CString(out.data(), int(out.size()));
}

void ReplaceRepeatedly(CString& strText, LPCSTR pszSearch, LPCSTR pszReplacement) {
  const std::string search(pszSearch ? pszSearch : ""), replacement(pszReplacement ? pszReplacement : "");
  // An empty search text is contained in every replacement.
  if (replacement.find(search) != std::string::npos) {
    ShellMessageBox(kDiminishingMessage);
    return;
  }
  // Each round shortens the text or keeps its length while removing one
  // occurrence for good, so the loop ends.
  std::string text(strText.GetString(), size_t(strText.GetLength()));
  for (size_t at = text.find(search); at != std::string::npos; at = text.find(search))
    text.replace(at, search.size(), replacement);
  strText = CString(text.data(), int(text.size()));
}

void JoinWrappedLines(CString& strText) {
  // The carriage returns are taken one at a time from the start, so the
  // character before each is the last one already written out.
  const std::string text(strText.GetString(), size_t(strText.GetLength()));
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    const bool hasPrevious = !out.empty();
    const bool hasNext = i + 1 < text.size();
    const char previous = hasPrevious ? out.back() : '\0';
    const char next = hasNext ? text[i + 1] : '\0';
    if (hasPrevious && IsPunctuation(previous)) {
      out += "  ";
    } else if ((hasPrevious && IsWhiteSpace(previous)) || (hasNext && IsWhiteSpace(next))) {
      // dropped
    } else {
      out += ' ';
    }
  }
  strText = CString(out.data(), int(out.size()));
}
