// The bitmap form view and the picture buttons, on a small form of their
// own: Edit-command enabling by the focus window, a background without a
// colour table, palette messages, printing an edit control over several
// pages, and the faces a button draws (pixels), with AddressSanitizer
// watching the faces that are smaller than the up face.
#include <algorithm>
#include <cstring>

#include "platform/host/Surface.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/gdi/printer_recorder.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/tests/BmpFiles.h"
#include "app/tests/ScreenTestSupport.h"

namespace {

using kestrane_testing::Scripting;

// The command test names its focus window by these ids and GetDlgItem turns them back into
// windows, so they have to differ from each other and from the ids of the template's own controls.
constexpr UINT kEditId = 501, kHiddenEditId = 502, kListId = 503;
// A bitmap id the program does not have.
constexpr UINT kNoSuchBitmap = 9999;

// A form on the opening screen's template with an edit control, a hidden
// edit control and a list box; it prints the first edit control and draws
// its background picture at (0, 0).
class CTestForm : public CBitForm {
  DECLARE_DYNCREATE(CTestForm)
 public:
  CTestForm() : CBitForm(IDD_INTRO_VIEW) {}
  // The three controls are created in code, on top of what the template holds, and before the base
  // class's initial update runs, so that anything it does already finds them.
  void OnInitialUpdate() override {
    m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, CRect(200, 20, 400, 120), this,
                  kEditId);
    // Without WS_VISIBLE this edit stays hidden, yet it can still hold text and a selection. That
    // is the only difference the "hidden edit" row of the command test relies on.
    m_hidden.Create(WS_CHILD | WS_BORDER, CRect(200, 130, 400, 150), this, kHiddenEditId);
    // A real child window whose class is not an edit, made through plain CWnd, gives IsEditControl
    // a case to refuse.
    m_list.CreateEx(0, "ListBox", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(200, 160, 400, 220), this,
                    kListId);
    CBitForm::OnInitialUpdate();
  }
  CWnd* GetPrintEdit() override { return &m_edit; }
  // The white fill covers the client area outside the picture. Because the picture starts at (0,
  // 0), client coordinates equal picture coordinates, which the pixel checks depend on. TRUE tells
  // Windows that the background is done.
  BOOL OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    DrawDib(pDC, m_hDib, 0, 0);
    return TRUE;
  }
  // The form only counts the message, so a test can compare the counter before and after a button
  // release.
  LRESULT OnShowCurrentStage(WPARAM, LPARAM) {
    ++m_nShowStage;
    return 0;
  }
  CEdit m_edit, m_hidden;
  CWnd m_list;
  int m_nShowStage = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestForm, CBitForm)
BEGIN_MESSAGE_MAP(CTestForm, CBitForm)
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_SHOW_CURRENT_STAGE, OnShowCurrentStage)
END_MESSAGE_MAP()

// A one-colour 24-bit .BMP file.
std::string SolidBmp(int width, int height, COLORREF color) {
  // Rows of a .BMP are padded to a multiple of four bytes: a width of 21 needs 63 bytes, and (63 +
  // 3) & ~3 gives 64. The padding keeps the zeros the string was filled with.
  const int stride = (width * 3 + 3) & ~3;
  std::string bits(static_cast<size_t>(stride) * height, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      char* p = &bits[static_cast<size_t>(y) * stride + x * 3];
      // A 24-bit .BMP stores each pixel as blue, green, red, the reverse of the order in RGB().
      p[0] = static_cast<char>(GetBValue(color));
      p[1] = static_cast<char>(GetGValue(color));
      p[2] = static_cast<char>(GetRValue(color));
    }
  }
  // 54 bytes are the 14-byte file header and the 40-byte info header; fields not set below stay
  // zero, which means no compression and no colour table. For 40 x 30 the pixels take 120 * 30 =
  // 3600 bytes and the file size field gets 3654. The positive height means the bottom row comes
  // first, which cannot be seen in a single colour.
  std::string file(54, '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<uint32_t>(54 + bits.size()));
  PutU32(file, 10, 54);
  PutU32(file, 14, 40);
  PutU32(file, 18, static_cast<uint32_t>(width));
  PutU32(file, 22, static_cast<uint32_t>(height));
  PutU16(file, 26, 1);
  PutU16(file, 28, 24);
  PutU32(file, 34, static_cast<uint32_t>(bits.size()));
  return file + bits;
}

class BitFormTest : public ScreenTest {
 protected:
  CTestForm* OpenForm() {
    StartAndLogIn(kStudent);
    auto* pForm = static_cast<CTestForm*>(OpenScreen(RUNTIME_CLASS(CTestForm)));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(pForm != nullptr && pForm->IsKindOf(RUNTIME_CLASS(CTestForm)));
    return pForm;
  }
  // Calls an update handler directly, without a menu, and answers with what it left in the CCmdUI.
  // The member pointer lets one helper serve all four Edit commands.
  static BOOL Enabled(void (CBitForm::*update)(CCmdUI*), CBitForm* pForm) {
    CCmdUI ui;
    (pForm->*update)(&ui);
    return ui.m_bEnabled;
  }
  // The clipboard is emptied in both cases, so passing false leaves it without text whatever an
  // earlier row put there.
  void PutTextOnClipboard(bool bText) {
    ASSERT_TRUE(::OpenClipboard(Main()->m_hWnd));
    ::EmptyClipboard();
    if (bText) {
      // Four bytes hold "abc" and its terminating zero. SetClipboardData needs movable memory and
      // takes over the handle, which is why it is not freed here.
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 4);
      std::memcpy(::GlobalLock(h), "abc", 4);
      ::GlobalUnlock(h);
      ::SetClipboardData(CF_TEXT, h);
    }
    ::CloseClipboard();
  }
};

TEST_F(BitFormTest, EditCommandsAreEnabledByTheFocusWindowOnly) {
  CTestForm* pForm = OpenForm();
  // Each row sets up one focus window and lists the expected state of the four commands. In
  // "selection", characters 0 to 3 of "hello" are selected, so Copy and Cut are on; the clipboard
  // has text, so Paste is on; nothing was typed, so Undo is off. The last three rows use the same
  // text and clipboard, but their focus window is no visible edit, so everything is off.
  struct Case {
    const char* name;
    UINT nFocus;       // control with the focus
    const char* text;  // the edit's text
    int selStart, selEnd;
    bool clipboardText;
    bool undoable;  // a typed change first
    BOOL copyCut, paste, undo, selectAll;
  } cases[] = {
      {"selection", kEditId, "hello", 0, 3, true, false, TRUE, TRUE, FALSE, TRUE},
      {"no selection", kEditId, "hello", 2, 2, true, false, FALSE, TRUE, FALSE, TRUE},
      {"no clipboard text", kEditId, "hello", 0, 3, false, false, TRUE, FALSE, FALSE, TRUE},
      {"after typing", kEditId, "", 0, 0, true, true, FALSE, TRUE, TRUE, TRUE},
      {"empty edit", kEditId, "", 0, 0, true, false, FALSE, TRUE, FALSE, FALSE},
      {"hidden edit", kHiddenEditId, "hello", 0, 3, true, false, FALSE, FALSE, FALSE, FALSE},
      {"list box", kListId, "hello", 0, 3, true, false, FALSE, FALSE, FALSE, FALSE},
      {"button", IDC_INTRO_NEXT, "hello", 0, 3, true, false, FALSE, FALSE, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pForm->m_edit.SetWindowText(c.text);
    // The edit is shared by all rows, so the undo state has to be cleared: the "x" typed in "after
    // typing" would otherwise spoil the next row, which expects Undo to be off.
    pForm->m_edit.SendMessage(EM_EMPTYUNDOBUFFER);
    pForm->m_hidden.SetWindowText(c.text);
    PutTextOnClipboard(c.clipboardText);
    CWnd* pFocus = pForm->GetDlgItem(c.nFocus);
    ASSERT_NE(pFocus, nullptr);
    ::SetFocus(pFocus->m_hWnd);
    // Typing goes to the focus window, so the focus is set first. In "after typing" the text
    // starts empty and becomes "x", which is why Select All is expected on in that row.
    if (c.undoable) fx.TypeText("x");
    // The selection is set after the typing, since typing moves the caret.
    pFocus->SendMessage(EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
    EXPECT_EQ(Enabled(&CBitForm::UpdateEditCopyCut, pForm), c.copyCut);
    EXPECT_EQ(Enabled(&CBitForm::UpdateEditPaste, pForm), c.paste);
    EXPECT_EQ(Enabled(&CBitForm::UpdateEditUndo, pForm), c.undo);
    EXPECT_EQ(Enabled(&CBitForm::UpdateEditSelectAll, pForm), c.selectAll);
  }
  EXPECT_TRUE(IsEditControl(&pForm->m_edit));
  EXPECT_FALSE(IsEditControl(&pForm->m_list));
  // A null window has to be accepted, as there may be no focus window at all.
  EXPECT_FALSE(IsEditControl(nullptr));
}

TEST_F(BitFormTest, APictureWithoutColourTableDrawsWithoutPalette) {
  // The host folder "prog" is drive C: to the program, so this file is loaded below as
  // C:\WIDE.BMP.
  demo.WriteHostFile("prog/WIDE.BMP", MakeBmpFile({40, 24}, 50, 40));
  CTestForm* pForm = OpenForm();
  ASSERT_TRUE(pForm->LoadBitmapFile(&pForm->m_hDib, "C:\\WIDE.BMP"));
  EXPECT_EQ(pForm->m_pPalette, nullptr);
  EXPECT_EQ(pForm->RealizeFormPalette(FALSE), 0);
  pForm->Invalidate(TRUE);
  pForm->UpdateWindow();
  // The first and the last pixel of the 50 x 40 picture and one in between: a shifted or flipped
  // picture would show here.
  for (const CPoint& pt : {CPoint(0, 0), CPoint(7, 3), CPoint(49, 39)})
    EXPECT_EQ(fx.Pixel(pForm->m_hWnd, pt.x, pt.y), BmpPixel(pt.x, pt.y)) << pt.x << "," << pt.y;
  // Loading again frees the block that was there (the sanitizer's leak
  // check sees it), and a missing resource answers FALSE without a word.
  ASSERT_TRUE(pForm->LoadBitmapFile(&pForm->m_hDib, "C:\\WIDE.BMP"));
  const size_t nBoxes = fx.ShownBoxes().size();
  HGLOBAL hSlot = nullptr;
  EXPECT_FALSE(pForm->LoadBitmapResource(&hSlot, kNoSuchBitmap));
  EXPECT_EQ(hSlot, nullptr);
  EXPECT_EQ(fx.ShownBoxes().size(), nBoxes);
  // An 8-bit picture has a palette.
  ASSERT_TRUE(pForm->LoadBitmapResource(&pForm->m_hDib, IDB_INTRO_LEFT));
  EXPECT_NE(pForm->m_pPalette, nullptr);
}

// Each way reading a picture file can fail has its own message, for the
// form's background and for a button's face alike, and leaves the slot
// empty: a file that cannot be opened (the form's document reports it, the
// button stays silent), a read refused part-way (another handle holds a lock
// over the pixels), memory that runs out for the picture's block, and bytes
// that are no picture.
TEST_F(BitFormTest, EachFailureToReadAPictureFileHasItsMessage) {
  demo.WriteHostFile("prog/PIC.BMP", MakeBmpFile({40, 24}, 50, 40));
  demo.WriteHostFile("prog/JUNK.BMP", "not a picture at all");
  CTestForm* pForm = OpenForm();
  struct Case {
    const char* what;
    const char* path;
    bool lockPixels;
    SIZE_T memoryLimit;
    const char* message;  // nullptr: the form's document reports it, the button says nothing
  } cases[] = {
      {"no file", "C:\\NONE.BMP", false, 0, nullptr},
      {"read refused", "C:\\PIC.BMP", true, 0, "Could not read bitmap file: \r\nC:\\PIC.BMP"},
      {"no memory", "C:\\PIC.BMP", false, 1000, "Not enough memory to read bitmap file: \r\nC:\\PIC.BMP"},
      {"not a picture", "C:\\JUNK.BMP", false, 0, "Could not open bitmap file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE hLock = INVALID_HANDLE_VALUE;
    if (c.lockPixels) {
      // Sharing for reading lets the loader still open the file, while the lock on bytes 100 to
      // 299 makes its read fail. This keeps "read refused" apart from a file that cannot be
      // opened.
      hLock = ::CreateFileA(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
      ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
      ASSERT_TRUE(::LockFile(hLock, 100, 0, 200, 0));
    }
    HGLOBAL hSlot = nullptr;
    // The slot starts with a real picture, so finding it null afterwards shows that the failed
    // load emptied it. It is filled before the memory limit is set, so the limit applies only to
    // the loads under test.
    ASSERT_TRUE(pForm->LoadBitmapResource(&hSlot, IDB_INTRO_LEFT));
    const SIZE_T oldLimit = KernelSetGlobalAllocLimit(c.memoryLimit);

    size_t nBoxes = fx.ShownBoxes().size();
    EXPECT_FALSE(pForm->LoadBitmapFile(&hSlot, c.path));
    // The "no file" row makes no claim about the slot; a block still in it is freed next.
    if (c.message) { EXPECT_EQ(hSlot, nullptr); }
    if (hSlot) ::GlobalFree(hSlot);
    ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
    if (c.message) { EXPECT_EQ(fx.ShownBoxes().back().text, c.message); }

    nBoxes = fx.ShownBoxes().size();
    CDibButton button;
    // The same file is now the button's up face, with no other faces. In the "no file" row this
    // must add no box, where the form added one.
    EXPECT_FALSE(button.LoadBitmapFiles(IDC_INTRO_NEXT, pForm, nullptr, c.path, "", ""));
    if (c.message) {
      ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
      EXPECT_EQ(fx.ShownBoxes().back().text, c.message);
    } else {
      EXPECT_EQ(fx.ShownBoxes().size(), nBoxes);
    }
    // The button object lives for one pass only, while the control belongs to the form. It has to
    // let go of the window before it is destroyed, and the next pass attaches to the same control.
    button.UnsubclassWindow();

    KernelSetGlobalAllocLimit(oldLimit);
    // Closing the handle also drops the lock; the "no memory" row reads the same PIC.BMP next.
    if (hLock != INVALID_HANDLE_VALUE) ::CloseHandle(hLock);
  }
}

TEST_F(BitFormTest, PaletteChangedByTheFormItselfRepaintsNothing) {
  CTestForm* pForm = OpenForm();
  ASSERT_TRUE(pForm->LoadBitmapResource(&pForm->m_hDib, IDB_INTRO_LEFT));
  // Pending paints are finished first, so the update region is empty and any new one comes from
  // the message sent below.
  fx.RunApp();
  RECT rc;
  // The message's WPARAM names the window that changed the palette. Reacting to its own change
  // could make a window repaint and realize its palette again without end.
  pForm->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(pForm->m_hWnd), 0);
  EXPECT_FALSE(::GetUpdateRect(pForm->m_hWnd, &rc, FALSE)) << "its own change";
  pForm->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(Main()->m_hWnd), 0);
  EXPECT_TRUE(::GetUpdateRect(pForm->m_hWnd, &rc, FALSE)) << "another window's change";
  fx.RunApp();
}

TEST_F(BitFormTest, PrintingALongEditPutsEveryLineInOrderOverSeveralPages) {
  CTestForm* pForm = OpenForm();
  // Line i has i % 5 + 1 letters, so the order shows in the widths.
  std::string text;
  const int nLines = 150;
  // The last line gets no line break, because a trailing one would make the edit count 151 lines.
  for (int i = 0; i < nLines; ++i) text += std::string(static_cast<size_t>(i % 5 + 1), 'W') + (i + 1 < nLines ? "\r\n" : "");
  pForm->m_edit.SetWindowText(text.c_str());
  // The exact count also shows that no line was wrapped by the edit's width.
  ASSERT_EQ(pForm->m_edit.GetLineCount(), nLines);
  EXPECT_TRUE(AfxIsCommandEnabled(Main(), ID_FILE_PRINT));
  GdiPrintRecorderEnable(true);
  Scripting scripting(fx);
  // The answer has to be in place before the command is sent, since the dialog comes up while the
  // command is handled.
  scripting.AnswerPrintDialog(kGdiPdfPrinterName);
  Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  fx.RunApp();
  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].docName, "Vesk Login");
  ASSERT_GT(docs[0].pages.size(), 1u);
  // Each page: lines 100 units apart from y = 100, each ending where its
  // width says; none below the page.
  std::vector<int> widths;
  for (const HostSurface* page : docs[0].pages) {
    const int height = HostSurfaceHeight(page), width = HostSurfaceWidth(page);
    // Finds the rightmost dark pixel of each band of 100 rows. The scan comes in from the right
    // edge and stops at the best x so far, so each row can only move it outwards. A band without
    // ink stays at -1 and adds nothing, so blank space at the foot of a page does not count as a
    // line.
    for (int y = 100; y < height; y += 100) {
      int right = -1;
      for (int yy = y; yy < std::min(y + 100, height); ++yy) {
        for (int x = width - 1; x > right; --x) {
          if ((HostSurfacePixel(page, x, yy) & 0xFF) < 0x80) right = x;
        }
      }
      if (right >= 0) widths.push_back(right);
    }
  }
  GdiPrintRecorderEnable(false);
  ASSERT_EQ(widths.size(), static_cast<size_t>(nLines));
  for (int i = 0; i + 1 < nLines; ++i) {
    if (i % 5 != 4) { EXPECT_LT(widths[i], widths[i + 1]) << "line " << i; }
    if (i + 5 < nLines) { EXPECT_EQ(widths[i], widths[i + 5]) << "line " << i; }
  }
  // An empty edit: Print is disabled.
  pForm->m_edit.SetWindowText("");
  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_FILE_PRINT));
}

// ---- Buttons --------------------------------------------------------------------

class DibButtonTest : public BitFormTest {
 protected:
  void SetUp() override {
    BitFormTest::SetUp();
    // RED is the 40 x 30 up face the others are measured against: BLUE has its size, SMALL and
    // LARGE do not. GREY is light, so that dark caption text stands out on it.
    demo.WriteHostFile("prog/RED.BMP", SolidBmp(40, 30, RGB(200, 0, 0)));
    demo.WriteHostFile("prog/BLUE.BMP", SolidBmp(40, 30, RGB(0, 0, 200)));
    demo.WriteHostFile("prog/SMALL.BMP", SolidBmp(20, 10, RGB(0, 160, 0)));
    demo.WriteHostFile("prog/LARGE.BMP", SolidBmp(80, 60, RGB(0, 160, 0)));
    demo.WriteHostFile("prog/GREY.BMP", SolidBmp(200, 60, RGB(220, 220, 220)));
  }
  // The pixel is read while the mouse button is still held. The clock is then moved on so that the
  // release is over before the caller continues.
  COLORREF Pressed(CDibButton& button) {
    fx.MouseDown(button.m_hWnd, CPoint(2, 2));
    const COLORREF color = fx.Pixel(button.m_hWnd, 1, 1);
    fx.MouseUp(button.m_hWnd, CPoint(2, 2));
    fx.AdvanceApp(1000);
    return color;
  }
};

TEST_F(DibButtonTest, FacesAsTheButtonShowsThem) {
  CTestForm* pForm = OpenForm();
  const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 160, 0);
  // The far point is the last pixel the pressed face should reach: (39, 29) in the 40 x 30 up
  // rectangle, but (19, 9) for the 20 x 10 face, which is not stretched.
  struct Case {
    const char* name;
    const char* down;  // "" for none
    BOOL useAlternate;
    COLORREF up, pressed;
    CPoint far;  // a point of the up rectangle checked while pressed
    COLORREF farColor;
  } cases[] = {
      {"only an up face", "", FALSE, red, red, CPoint(39, 29), red},
      {"alternate flag without alternate face", "C:\\BLUE.BMP", TRUE, red, blue, CPoint(39, 29), blue},
      {"larger down face, cut to the up face", "C:\\LARGE.BMP", FALSE, red, green, CPoint(39, 29), green},
      {"smaller down face, drawn at its own size", "C:\\SMALL.BMP", FALSE, red, green, CPoint(19, 9), green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDibButton button;
    ASSERT_TRUE(button.LoadBitmapFiles(IDC_INTRO_NEXT, pForm, pForm->m_pPalette, "C:\\RED.BMP", c.down, ""));
    button.m_bUseAlternate = c.useAlternate;
    CRect rc;
    button.GetWindowRect(&rc);
    // The up face alone decides the button's size, even in the row whose down face is 80 x 60.
    EXPECT_EQ(rc.Width(), 40);
    EXPECT_EQ(rc.Height(), 30);
    button.Invalidate();
    fx.RunApp();
    EXPECT_EQ(fx.Pixel(button.m_hWnd, 1, 1), c.up);
    const int before = pForm->m_nShowStage;
    fx.MouseDown(button.m_hWnd, CPoint(2, 2));
    EXPECT_EQ(fx.Pixel(button.m_hWnd, 1, 1), c.pressed);
    EXPECT_EQ(fx.Pixel(button.m_hWnd, c.far.x, c.far.y), c.farColor);
    fx.MouseUp(button.m_hWnd, CPoint(2, 2));
    EXPECT_EQ(pForm->m_nShowStage, before + 1) << "release tells the parent";
    fx.AdvanceApp(1000);
    button.UnsubclassWindow();
  }
}

TEST_F(DibButtonTest, ACheckButtonsCaptionWrapsAtWordsAndShowsAtTheNextPaint) {
  CTestForm* pForm = OpenForm();
  CCheckBitmapButton button;
  ASSERT_TRUE(button.LoadBitmapFiles(IDC_GO_ASSIGNMENTS, pForm, nullptr, "C:\\GREY.BMP", "C:\\BLUE.BMP", "C:\\RED.BMP"));
  button.Invalidate();
  fx.RunApp();
  // Lists, from top to bottom, the rows holding caption text. A pixel counts only if all three
  // channels are below 80, so the grey, red and blue faces never do. The scan stops at a row's
  // first dark pixel, which is its leftmost and so the one to test against the margin.
  auto inkRows = [&]() {
    std::vector<int> rows;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 200; ++x) {
        const COLORREF c = fx.Pixel(button.m_hWnd, x, y);
        if (GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80) {
          EXPECT_GE(x, 18) << "the caption starts at x = 18";
          rows.push_back(y);
          break;
        }
      }
    }
    return rows;
  };
  EXPECT_TRUE(inkRows().empty());
  button.SetCaption("Several short words that cannot stand on one line of this button");
  EXPECT_TRUE(inkRows().empty()) << "no repaint of its own";
  button.Invalidate();
  fx.RunApp();
  const std::vector<int> rows = inkRows();
  ASSERT_FALSE(rows.empty());
  int bands = 1;
  // Each gap in the row numbers starts a new band: rows 5, 6, 7, 20, 21 give two bands, that is
  // two lines of text.
  for (size_t i = 1; i < rows.size(); ++i) bands += rows[i] > rows[i - 1] + 1 ? 1 : 0;
  EXPECT_GE(bands, 2) << "wrapped onto more lines";
  // Checked: the checked face; pressed: the down face.
  button.SetCheck();
  EXPECT_EQ(fx.Pixel(button.m_hWnd, 1, 1), RGB(200, 0, 0));
  EXPECT_EQ(Pressed(button), RGB(0, 0, 200));
  button.ClearCheck();
  EXPECT_EQ(fx.Pixel(button.m_hWnd, 1, 1), RGB(220, 220, 220));
  button.UnsubclassWindow();
}

// A caption that wraps to more lines than the button is high keeps its
// font (the text font at 11.9 points) and is cut at the bottom: the
// button shows exactly what that font draws in the rectangle right of
// x = 18, pixel for pixel.
TEST_F(DibButtonTest, ALongCheckCaptionKeepsItsFontAndIsCutAtTheBottom) {
  CTestForm* pForm = OpenForm();
  CCheckBitmapButton button;
  ASSERT_TRUE(button.LoadBitmapFiles(IDC_GO_ASSIGNMENTS, pForm, nullptr, "C:\\GREY.BMP", "C:\\BLUE.BMP", "C:\\RED.BMP"));
  const char* caption = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                        "sixteen seventeen eighteen nineteen twenty";
  button.SetCaption(caption);
  button.Invalidate();
  fx.RunApp();
  CRect client;
  button.GetClientRect(&client);
  ASSERT_EQ(client.Height(), 60);

  CClientDC screen(&button);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would yield
  // another one.
  bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
  CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
  // The colour of GREY.BMP, so that pixels the text does not touch agree as well.
  dc.FillSolidRect(&client, RGB(220, 220, 220));
  LOGFONTA lf = Main()->m_lfText;
  // At 96 pixels per inch, 96 * 11.9 / 72 is 15.87, cut to 15. The cut and the quality setting
  // below have to match the button's own font, or the pixels differ.
  lf.lfHeight = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * 11.9 / 72);
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = dc.SelectObject(&font);
  CRect needed(18, 0, client.right, client.bottom);
  // DT_CALCRECT draws nothing and changes the rectangle to the size needed, so the real drawing
  // uses a fresh one that still ends at the button's bottom and clips there.
  dc.DrawText(caption, &needed, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  EXPECT_GT(needed.Height(), client.Height()) << "the caption needs more room than the button has";
  // A new DC draws text on an opaque background, so this colour shows behind the letters and is
  // part of the comparison.
  dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  CRect text(18, 0, client.right, client.bottom);
  dc.DrawText(caption, &text, DT_WORDBREAK | DT_NOPREFIX);
  int differ = 0;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 18; x < client.Width(); ++x)
      differ += (fx.Pixel(button.m_hWnd, x, y) & 0xFFFFFF) != (dc.GetPixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(differ, 0);
  // The font and the bitmap are destroyed before the DC, and GDI does not delete a bitmap or font
  // properly while it is selected, so the old objects go back first.
  dc.SelectObject(pOldFont);
  dc.SelectObject(pOldBitmap);
  button.UnsubclassWindow();
}

}  // namespace
