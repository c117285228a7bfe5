// The font box (see commdlg_ui.h): face, style, size and effects, with a
// sample; the faces are those of the fixed face table.
#include "platform/win32/commdlg/dlgbox.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/kernel/kernel.h"

namespace user {
namespace {

using namespace box;

// Builds the font box, fills its lists and turns the chosen entries into the LOGFONT that answers
// the call. The box's state lives on the stack of RunFontDialogBox, reaches FontBoxProc through
// the lParam of WM_INITDIALOG and is found again through DWLP_USER. The choice itself is held only
// by the controls: ChosenFont reads them afresh for both the sample and the answer, so the two
// agree. Each change of a list or check box replaces the sample font, and the last one is freed
// once RunBox returns.
struct FontBox {
  UserCommonDialogCall* call;
  HFONT sample = nullptr;
};

const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// A null family name makes GDI report one font for each face instead of the styles of one face.
// The vector travels through the LPARAM because a lambda used as a plain callback can't capture
// it.
std::vector<std::string> FaceNames(HWND dlg) {
  std::vector<std::string> faces;
  HDC dc = GetDC(dlg);
  EnumFontFamiliesA(
      dc, nullptr,
      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM l) -> int {
        reinterpret_cast<std::vector<std::string>*>(l)->push_back(lf->lfFaceName);
        // Zero here would end the enumeration after the first face.
        return 1;
      },
      reinterpret_cast<LPARAM>(&faces));
  ReleaseDC(dlg, dc);
  SortNames(&faces);
  return faces;
}

// Gives an empty string when nothing is selected, as LB_GETCURSEL then returns LB_ERR, which is
// negative. LB_GETTEXT takes no buffer size, so buf must stay larger than the longest entry, a
// face name.
std::string ListText(HWND dlg, int id) {
  LRESULT i = SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0);
  if (i < 0) return std::string();
  char buf[LF_FACESIZE + 32] = "";
  SendDlgItemMessageA(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

LOGFONTA ChosenFont(HWND dlg) {
  LOGFONTA lf{};
  std::string face = ListText(dlg, kLst1);
  // The last byte is left alone and is still zero from lf{}, so a name cut to fit is terminated.
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  LRESULT style = SendDlgItemMessageA(dlg, kLst2, LB_GETCURSEL, 0, 0);
  // The numbers are positions in kStyles: 1 is Italic, 2 Bold, 3 Bold Italic. Reordering that
  // table breaks this line, the next one and the reverse sum in WM_INITDIALOG.
  lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = static_cast<BYTE>(style == 1 || style == 3);
  int points = std::atoi(ListText(dlg, kLst3).c_str());
  // Without a selected size atoi sees an empty string and gives 0, so 10 points is used.
  if (points <= 0) points = 10;
  // A negative height asks for the character height rather than the cell height. At 96 dots an
  // inch, 12 points become -16 and 10 points become -13.
  lf.lfHeight = -MulDiv(points, 96, 72);
  lf.lfUnderline = static_cast<BYTE>(Checked(dlg, kChx2));
  lf.lfStrikeOut = static_cast<BYTE>(Checked(dlg, kChx1));
  lf.lfCharSet = ANSI_CHARSET;
  return lf;
}

void UpdateSample(HWND dlg, FontBox* f) {
  HFONT old = f->sample;
  LOGFONTA lf = ChosenFont(dlg);
  f->sample = CreateFontIndirectA(&lf);
  SendDlgItemMessageA(dlg, kStc5, WM_SETFONT, reinterpret_cast<WPARAM>(f->sample), TRUE);
  // The old font goes only after WM_SETFONT has given the control its successor; until then the
  // control still draws with it.
  if (old) DeleteObject(old);
}

// The search with -1 covers the whole list. Text that isn't found selects the first entry: 13
// points, which is not in kSizes, ends up on the smallest size listed.
void SelectListItem(HWND dlg, int id, const std::string& text) {
  LRESULT i = SendDlgItemMessageA(dlg, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(i < 0 ? 0 : i), 0);
}

INT_PTR CALLBACK FontBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<FontBox*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      f = reinterpret_cast<FontBox*>(lParam);
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      f->call->dialog = dlg;
      CHOOSEFONTA* cf = f->call->cf;
      for (const std::string& face : FaceNames(dlg))
        SendDlgItemMessageA(dlg, kLst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
      for (const char* s : kStyles) SendDlgItemMessageA(dlg, kLst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      for (int size : kSizes) {
        // Both limits are inclusive and count only with CF_LIMITSIZE: 9 to 12 leaves 9, 10, 11 and
        // 12.
        if ((cf->Flags & CF_LIMITSIZE) && (size < cf->nSizeMin || size > cf->nSizeMax)) continue;
        std::string s = std::to_string(size);
        SendDlgItemMessageA(dlg, kLst3, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
      }
      std::string face = "Times New Roman";
      int points = 10, style = 0;
      if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        const LOGFONTA& lf = *cf->lpLogFont;
        if (lf.lfFaceName[0]) face = lf.lfFaceName;
        // The reverse of ChosenFont's conversion, rounded so that sizes survive the trip: 10
        // points give -13, and 13 * 72 / 96 = 9.75 gives 10 again. A zero height keeps the
        // default.
        if (lf.lfHeight) points = MulDiv(std::abs(static_cast<int>(lf.lfHeight)), 72, 96);
        style = (lf.lfWeight >= FW_BOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
        CheckDlgButton(dlg, kChx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, kChx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
      }
      SelectListItem(dlg, kLst1, face);
      SendDlgItemMessageA(dlg, kLst2, LB_SETCURSEL, static_cast<WPARAM>(style), 0);
      SelectListItem(dlg, kLst3, std::to_string(points));
      // The boxes are only hidden. An underline or strikeout set from the caller's LOGFONT stays
      // checked and still comes back in the answer.
      if (!(cf->Flags & CF_EFFECTS)) {
        ShowWindow(GetDlgItem(dlg, kChx1), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, kChx2), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, kGrp1), SW_HIDE);
      }
      // This must follow the selections and checks above, since the sample is made from what the
      // controls now hold.
      UpdateSample(dlg, f);
      return TRUE;
    }
    case WM_COMMAND: {
      // A control may notify the dialog before WM_INITDIALOG has stored the pointer.
      if (!f) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDCANCEL) {
        UserCancelCommonDialog(f->call);
      } else if (id == IDOK || ((id == kLst1 || id == kLst2 || id == kLst3) && code == LBN_DBLCLK)) {
        LOGFONTA lf = ChosenFont(dlg);
        // The box has no colour control, so the caller's colour is handed back as it came.
        UserAnswerFontDialog(f->call, &lf, f->call->cf->rgbColors);
      } else if ((id == kLst1 || id == kLst2 || id == kLst3) && code == LBN_SELCHANGE) {
        UpdateSample(dlg, f);
      } else if ((id == kChx1 || id == kChx2) && code == BN_CLICKED) {
        UpdateSample(dlg, f);
      }
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

void RunFontDialogBox(UserCommonDialogCall* call) {
  FontBox f{call};
  Builder b("Font", 264, 146);
  b.Label("&Font:", 6, 6, 94);
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 6, 16, 94, 60,
        kLst1);
  b.Label("Font St&yle:", 106, 6, 60);
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 106, 16, 60, 60,
        kLst2);
  b.Label("&Size:", 172, 6, 30);
  b.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 172, 16, 30, 60,
        kLst3);
  b.Add("Button", "Effects", BS_GROUPBOX, 6, 82, 94, 40, kGrp1);
  b.Add("Button", "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 94, 80, 10, kChx1);
  b.Add("Button", "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 108, 80, 10, kChx2);
  b.Add("Button", "Sample", BS_GROUPBOX, 106, 82, 96, 40, kGrp2);
  b.Add("Static", "AaBbYyZz", SS_CENTER | SS_NOPREFIX, 110, 94, 88, 24, kStc5);
  b.Push("OK", 208, 6, IDOK, true);
  b.Push("Cancel", 208, 24, IDCANCEL);
  RunBox(call, call->cf->hwndOwner, b.t, FontBoxProc, reinterpret_cast<LPARAM>(&f));
  if (f.sample) DeleteObject(f.sample);
}

}  // namespace user
