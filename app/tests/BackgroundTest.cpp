// The main window's background: IDB_MAIN_BACKGROUND tiled six times (the first erase
// of the program paints nothing), a picture that tiles without seams, the
// client's answer to palette changes, and a picture of the whole window.
#include <functional>
#include <set>
#include <vector>

#include "platform/win32/kernel/resources.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/MDIClientBackground.h"
#include "base/PackedDib.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "app/tests/AppTestSupport.h"

namespace {

class BackgroundTest : public ShellAppTest {
 protected:
  // Bitmap 176 as the resources hold it.
  static const BYTE* Picture(PackedDibLayout* layout) {
    HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    HRSRC hResource = ::FindResourceA(hInstance, MAKEINTRESOURCE(IDB_MAIN_BACKGROUND), RT_BITMAP);
    if (hResource == nullptr) return nullptr;
    auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(hInstance, hResource)));
    if (!CheckPackedDib(bytes, ::SizeofResource(hInstance, hResource), layout)) return nullptr;
    return bytes;
  }
  // The colour of the picture's pixel (x, y), counted from its top-left.
  static COLORREF PictureColor(int x, int y) {
    PackedDibLayout layout;
    const BYTE* bytes = Picture(&layout);
    const DWORD stride = (DWORD(layout.nWidth) + 3) & ~3u;
    const BYTE index = bytes[layout.nBitsOffset + DWORD(layout.nHeight - 1 - y) * stride + DWORD(x)];
    const BYTE* entry = bytes + layout.nHeaderSize + index * 4;
    return RGB(entry[2], entry[1], entry[0]);
  }
  HWND Client() const { return Main()->m_hWndMDIClient; }
};

TEST_F(BackgroundTest, Bitmap176TilesWithoutSeams) {
  PackedDibLayout layout;
  const BYTE* bytes = Picture(&layout);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(layout.nWidth, 321);
  EXPECT_EQ(layout.nHeight, 161);
  EXPECT_EQ(layout.nBitCount, 8);
  EXPECT_EQ(layout.nColorEntries, 256u);
  // Across the edge where two tiles meet, neighbouring pixels differ no more
  // than neighbours inside the picture do.
  auto difference = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
  };
  long inside = 0, across = 0;
  for (int y = 0; y < 161; ++y) {
    inside += difference(PictureColor(159, y), PictureColor(160, y));
    across += difference(PictureColor(320, y), PictureColor(0, y));
  }
  EXPECT_LT(across, inside * 2 + 161 * 8);
  inside = across = 0;
  for (int x = 0; x < 321; ++x) {
    inside += difference(PictureColor(x, 79), PictureColor(x, 80));
    across += difference(PictureColor(x, 160), PictureColor(x, 0));
  }
  EXPECT_LT(across, inside * 2 + 321 * 8);
}

TEST_F(BackgroundTest, FirstEraseLeavesTheClientAloneThenTilesAppear) {
  Start();
  g_bBackgroundErased = FALSE;
  // The erase messages draw on a memory context of the client's size, so
  // the screens in front of the client hide nothing.
  CRect client;
  ::GetClientRect(Client(), &client);
  HDC hScreen = ::GetDC(Client());
  HDC hdc = ::CreateCompatibleDC(hScreen);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, client.Width(), client.Height());
  HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
  HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
  ::FillRect(hdc, &client, magenta);
  EXPECT_TRUE(::SendMessageA(Client(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0));
  EXPECT_EQ(::GetPixel(hdc, 10, 10), RGB(255, 0, 255));
  EXPECT_EQ(::GetPixel(hdc, 400, 300), RGB(255, 0, 255));
  EXPECT_TRUE(::SendMessageA(Client(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0));
  // Six tiles at the picture's own size: (x, y) shows the picture's
  // (x mod 321, y mod 161).
  const POINT points[] = {{10, 10}, {320, 160}, {321, 0}, {400, 300}, {5, 330}, {630, 400}};
  for (const POINT& p : points) {
    if (p.x >= client.right || p.y >= client.bottom) continue;
    EXPECT_EQ(::GetPixel(hdc, p.x, p.y), PictureColor(p.x % 321, p.y % 161)) << p.x << "," << p.y;
  }
  ::SelectObject(hdc, hOld);
  ::DeleteObject(hBitmap);
  ::DeleteObject(magenta);
  ::DeleteDC(hdc);
  ::ReleaseDC(Client(), hScreen);
}

TEST_F(BackgroundTest, PaletteChangesOfTheWindowItselfAreIgnored) {
  Start();
  struct Case {
    const char* name;
    HWND sender;
    bool repaints;
  };
  const Case cases[] = {
      {"the client itself", Client(), false},
      {"the main frame", Main()->m_hWnd, false},
      {"another window", Main()->m_wndStatusBar.m_hWnd, true},
  };
  for (const Case& c : cases) {
    fx.RunApp();
    RECT update;
    ASSERT_FALSE(::GetUpdateRect(Client(), &update, FALSE));
    ::SendMessageA(Client(), WM_PALETTECHANGED, reinterpret_cast<WPARAM>(c.sender), 0);
    EXPECT_EQ(::GetUpdateRect(Client(), &update, FALSE) != FALSE, c.repaints) << c.name;
  }
}

TEST_F(BackgroundTest, PictureOfTheMainWindowWithBackgroundAndHintBar) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  // A lesson frame over the background (the opening screen put aside),
  // above the black hint bar.
  CWnd* pIntro = ActiveChild();
  app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
  app->m_pStageTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  pIntro->ShowWindow(SW_HIDE);
  // A hint as long as the opening screen's wraps onto the bar's second line.
  CString hint;
  AfxLoadString(IDS_HINT_INTRO, hint);
  Main()->SetMessageText(hint);
  Main()->RedrawNow();
  fx.RunApp();
  const std::string path = fx.SavePicture(Main()->m_hWnd, "shell/main-window.png");
  EXPECT_FALSE(path.empty());
  CRect client, bar;
  ::GetClientRect(Client(), &client);
  const POINT points[] = {{5, 5}, {100, 300}, {160, client.bottom - 3}, {client.right - 3, client.bottom - 1}};
  for (const POINT& p : points)
    EXPECT_EQ(fx.Pixel(Client(), p.x, p.y), PictureColor(p.x % 321, p.y % 161)) << p.x << "," << p.y;
  Main()->m_wndStatusBar.GetClientRect(&bar);
  EXPECT_EQ(fx.Pixel(Main()->m_wndStatusBar.m_hWnd, bar.right - 2, bar.bottom - 1), RGB(0, 0, 0));
  // The hint is drawn in white, and being longer than the bar is wide it
  // wraps: there is white on the first line and on the second.
  auto whiteInRows = [&](int top, int bottom) {
    for (int x = 2; x < bar.right; ++x)
      for (int y = top; y < bottom; ++y)
        if (fx.Pixel(Main()->m_wndStatusBar.m_hWnd, x, y) == RGB(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(whiteInRows(1, 11));
  EXPECT_TRUE(whiteInRows(13, bar.bottom));
  // Two lines are a little taller than the bar: the text is lifted by the
  // room above capitals and the lines set closer, so the second line's
  // letters reach down to the bar's last rows (its descenders below them)
  // while nothing of the first line is cut at the top.
  EXPECT_TRUE(whiteInRows(bar.bottom - 3, bar.bottom));
  EXPECT_FALSE(whiteInRows(0, 1));
}

// Every hint the bar can show, painted in the bar, shows as many white
// pixels as the same text drawn with the same font where nothing limits its
// height: no line is cut at the top or bottom and no two lines overlap. The
// hints are the screens' idle hints, the Try It Out steps' hints and the
// prompts of every menu item.
TEST_F(BackgroundTest, EveryHintShowsWholeInTheBar) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  std::set<UINT> ids = {IDS_HINT_NAVIGATOR, IDS_HINT_NAVIGATOR_EMPTY, IDS_HINT_INTRO, IDS_HINT_DESK, IDS_HINT_PICKER};
  for (int id : g_idsStatusHints) ids.insert(UINT(id));
  for (UINT id = IDS_TRY_HINTS_CAUSE_EFFECT; id < IDS_TRY_HINTS_CAUSE_EFFECT + 100; ++id) ids.insert(id);
  const UINT menus[] = {IDR_MAINFRAME,          IDR_LESSON,           IDR_PROMPT,
                        IDR_CONFERENCE,         IDR_MAIL,             IDR_WORDPROCESSOR,
                        IDR_GUIDELINES,         IDR_BIBLIOGRAPHY,     IDR_STAGES_INTRODUCTION,
                        IDR_STAGES_PREWRITING,  IDR_STAGES_DRAFTING,  IDR_STAGES_REVISING,
                        IDR_STAGES_PROOFREADING, IDR_STAGES_PUBLISHING};
  std::function<void(HMENU)> collect = [&](HMENU hMenu) {
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
      if (HMENU hSub = ::GetSubMenu(hMenu, i)) collect(hSub);
      else if (::GetMenuItemID(hMenu, i) != 0) ids.insert(::GetMenuItemID(hMenu, i));
    }
  };
  for (UINT idMenu : menus) {
    HMENU hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(idMenu));
    ASSERT_NE(hMenu, nullptr) << idMenu;
    collect(hMenu);
    ::DestroyMenu(hMenu);
  }

  CTwoLineStatusBar& wndBar = Main()->m_wndStatusBar;
  CRect bar;
  wndBar.GetClientRect(&bar);
  // A strip as wide as the bar and tall enough for three lines: the bar's
  // pixels are copied into it, or the hint drawn there with its lines at
  // their natural distance; then its white pixels are counted.
  constexpr int kStripHeight = 48;
  CClientDC screen(&wndBar);
  CDC strip;
  strip.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, bar.Width(), kStripHeight);
  // (The old bitmap by its handle: a temporary wrapper would not outlive
  // the idle time of the loop below.)
  const HGDIOBJ hOldBitmap = ::SelectObject(strip.m_hDC, bitmap.m_hObject);
  std::vector<DWORD> pixels(size_t(bar.Width()) * kStripHeight);
  auto whiteInStrip = [&] {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = bar.Width();
    bmi.bmiHeader.biHeight = -kStripHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    ::GetDIBits(strip.m_hDC, static_cast<HBITMAP>(bitmap.m_hObject), 0, kStripHeight, pixels.data(), &bmi,
                DIB_RGB_COLORS);
    int n = 0;
    for (DWORD p : pixels) n += (p & 0xFFFFFF) == 0xFFFFFF;
    return n;
  };
  auto whiteInBar = [&] {
    strip.FillSolidRect(0, 0, bar.Width(), kStripHeight, RGB(0, 0, 0));
    CClientDC barDC(&wndBar);
    strip.BitBlt(0, 0, bar.Width(), bar.Height(), &barDC, 0, 0, SRCCOPY);
    return whiteInStrip();
  };
  auto whiteUnlimited = [&](const CString& text) {
    LOGFONTA lf = Main()->m_lfSans;
    lf.lfHeight = strip.GetDeviceCaps(LOGPIXELSY) * wndBar.m_nPointSize / 72;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = strip.SelectObject(&font);
    strip.FillSolidRect(0, 0, bar.Width(), kStripHeight, RGB(0, 0, 0));
    strip.SetTextColor(RGB(255, 255, 255));
    strip.SetBkColor(RGB(0, 0, 0));
    CRect rc(2, 0, bar.Width() - 4, kStripHeight);
    strip.DrawText(text, &rc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    strip.SelectObject(pOldFont);
    return whiteInStrip();
  };

  int nChecked = 0;
  for (UINT id : ids) {
    CString text;
    if (!AfxLoadString(id, text) || text.IsEmpty()) continue;
    const int newline = text.Find('\n');
    if (newline >= 0) text = text.Left(newline);
    if (text.IsEmpty()) continue;
    Main()->SetMessageText(text);
    wndBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    fx.RunApp();
    EXPECT_EQ(whiteInBar(), whiteUnlimited(text)) << id << ": " << static_cast<const char*>(text);
    ++nChecked;
  }
  ::SelectObject(strip.m_hDC, hOldBitmap);
  EXPECT_GT(nChecked, 60);
  // The hint of the conference window, as the bar shows it.
  CString conference;
  AfxLoadString(IDS_HINT_CONFERENCE, conference);
  Main()->SetMessageText(conference);
  wndBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  fx.RunApp();
  EXPECT_FALSE(fx.SavePicture(wndBar.m_hWnd, "shell/hint-bar-two-lines.png").empty());
}

}  // namespace
