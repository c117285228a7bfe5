// Message boxes answered by the test scripting inside their nested loops,
// while a timer of the owner keeps firing.
#include <gtest/gtest.h>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;

namespace {

using test::Owner;

// Opens a message box on an owner window while a scripted press is due inside the box's own loop,
// then compares the answer with the table. Each case builds its own app, owner and script, so the
// recorded boxes start from none. The second test schedules no press and checks how such a box is
// closed and reported.
TEST(MessageBox, ButtonSetsAnsweredInsideTheLoopWhileTimersFire) {
  struct Case {
    UINT type;
    int press;
    int expected;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, IDOK, IDOK},
      {MB_OK, IDCANCEL, IDOK},  // Esc or close on a lone OK answers OK
      {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL, IDCANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, IDNO, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDYES, IDYES},
      {MB_RETRYCANCEL | MB_ICONSTOP, IDRETRY, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_ICONHAND, IDIGNORE, IDIGNORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    AppFixture app;
    Owner owner;
    Scripting script(app);
    app.RunUntilIdle();
    // Starts false, so the later check also fails if the callback never runs.
    bool disabledMeanwhile = false;
    app.At(150, [&] { disabledMeanwhile = !IsWindowEnabled(owner.hwnd); });
    // The press is due at 200 and the probe above at 150, so the owner is examined while the box
    // is still open.
    script.AnswerMessageBox(c.press, 200);
    EXPECT_EQ(MessageBoxA(owner.hwnd, "The file could not be saved.", "Kestrane", c.type), c.expected);
    EXPECT_GE(owner.timers, 6);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner.hwnd));
    // An ASSERT, because the lines below index element 0.
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].caption, "Kestrane");
    EXPECT_EQ(script.messageBoxes()[0].text, "The file could not be saved.");
    EXPECT_EQ(script.messageBoxes()[0].type, c.type);
  }
}

TEST(MessageBox, UnansweredBoxIsRecordedAndCancelled) {
  AppFixture app;
  Owner owner;
  Scripting script(app);
  EXPECT_EQ(MessageBoxA(owner.hwnd, "Surprise", "Oops", MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(script.unexpected().size(), 1u);
  EXPECT_EQ(script.unexpected()[0], "message box: Oops: Surprise");
}
}  // namespace
