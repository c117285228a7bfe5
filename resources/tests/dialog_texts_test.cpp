// The words every dialog and form shows of its own: the caption, each
// static text and each group box caption of every dialog template,
// compiled, against the texts the program's screens are written with. A
// label typed wrong in a resource script (a lost blank, a changed word, a
// text left in another form) shows here by dialog and text; a new dialog
// needs its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "resources/ProgramResources.h"
#include "resources/resource.h"

// A namespace of its own: the test programs may be built as one file, beside
// the other resource test's helpers.
namespace dialog_texts {

using Texts = std::vector<std::string>;

// Template style bits (the resource loaders need no window layer).
constexpr DWORD kSetFont = 0x40;                 // DS_SETFONT
// The low four bits of a button's style hold one number, its type, so ShownTexts masks with 0x0F
// and compares for equality. Testing this value as a flag would also match other button types that
// share its bits.
constexpr DWORD kGroupBox = 0x07;                // BS_GROUPBOX
// The low five bits of a static control's style are a number, not flags. The aligned text kinds
// are 0, 1 and 2, so a single <= accepts all three, while 3, an icon, must stay out.
constexpr DWORD kStaticRight = 0x02;             // SS_LEFT, SS_CENTER, SS_RIGHT up to here
constexpr DWORD kStaticSimple = 0x0B;            // SS_SIMPLE
constexpr DWORD kStaticLeftNoWordWrap = 0x0C;    // SS_LEFTNOWORDWRAP

// Copies a template out of the registered resource table, so InitProgramResources must have run. A
// missing id gives an empty vector, which the tests take as "no such dialog".
std::vector<BYTE> DialogBytes(WORD id) {
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCE(id), RT_DIALOG);
  if (!r) return {};
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
  // A dialog template does not state its own length, so the end of the copy has to come from the
  // resource entry.
  return std::vector<BYTE>(p, p + SizeofResource(nullptr, r));
}

// Reads a little-endian WORD: bytes 0x34 0x12 give 0x1234. A position without two whole bytes left
// reads as 0, which Wide takes for a terminator and ReadField for an empty string, so a template
// that ends early yields empty fields and no read past the vector.
WORD Word(const std::vector<BYTE>& d, size_t pos) {
  return pos + 1 < d.size() ? static_cast<WORD>(d[pos] | (d[pos + 1] << 8)) : 0;
}

// A zero-terminated UTF-16 string of the template (every text of the
// program's templates is Windows-1252, stored one character to a WORD).
std::string Wide(const std::vector<BYTE>& d, size_t* pos) {
  // On return *pos stands behind the terminator, at the start of the next field. "OK" is three
  // WORDs with its zero, so it moves *pos by 6, and an empty string moves it by 2.
  std::string s;
  // A string without a terminator ends where the bytes end; a single odd byte left over is not
  // read.
  while (*pos + 1 < d.size()) {
    WORD c = Word(d, *pos);
    *pos += 2;
    // The position has already moved at this point, so the zero WORD is consumed with its string.
    // Leaving before the move would make the next field read as empty.
    if (!c) break;
    // Only the low byte is kept, which is enough for characters stored one to a WORD with a value
    // up to 0xFF.
    s += static_cast<char>(c);
  }
  return s;
}

// A class or text field: an ordinal (0xFFFF and a WORD) or a string.
struct Field {
  // Tells which of the other two members counts: atom when true, text when false. The one not in
  // use keeps its default.
  bool ordinal = false;
  WORD atom = 0;
  std::string text;
};

// Reads one field of variable length and leaves *pos at the next one. An ordinal takes 4 bytes, a
// string its characters and terminator, and an absent field is a lone zero WORD that comes back as
// an empty string.
Field ReadField(const std::vector<BYTE>& d, size_t* pos) {
  Field f;
  // The marker is only looked at here and *pos has not moved, so in the string case Wide still
  // starts at the first character.
  if (Word(d, *pos) == 0xFFFF) {
    f.ordinal = true;
    f.atom = Word(d, *pos + 2);
    *pos += 4;
  } else {
    f.text = Wide(d, pos);
  }
  return f;
}

// A control's class may stand in a template as a predefined atom or spelled out, and both forms
// must be recognised. The name is compared without regard to case, as Windows does with class
// names, so the caller has to pass it in lower case.
bool NamesClass(const Field& f, WORD atom, const char* name) {
  if (f.ordinal) return f.atom == atom;
  std::string lower = f.text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(tolower(c)); });
  return lower == name;
}

// The static texts (text styles only: not pictures, frames or rectangles)
// and group box captions of a template, in template order.
Texts ShownTexts(const std::vector<BYTE>& d) {
  Texts found;
  // The style is a DWORD stored low WORD first: 0x00C0 followed by 0x80C8 gives 0x80C800C0. The
  // cast comes before the shift so that the high half is shifted as an unsigned 32-bit value.
  const DWORD style = Word(d, 0) | (static_cast<DWORD>(Word(d, 2)) << 16);
  // The number of controls follows the two DWORDs of style and extended style, hence offset 8.
  const WORD count = Word(d, 8);
  // The fixed part of the template is 18 bytes: style and extended style (8), item count (2), and
  // x, y, cx and cy (8). The fields of variable length start right after it.
  size_t pos = 18;
  // The values of these three fields are dropped; they are read only to find where each ends. The
  // menu and the class may be ordinals and go through ReadField, but the caption is a plain
  // string.
  ReadField(d, &pos);  // menu
  ReadField(d, &pos);  // class
  Wide(d, &pos);       // caption
  // The point size and the face name are in the template only when this bit is set. Skipping them
  // without the bit would eat into the first control, and not skipping them with it would read the
  // font as a control.
  if (style & kSetFont) {
    // Steps over the point size, one WORD, to the face name.
    pos += 2;
    Wide(d, &pos);
  }
  // The count normally ends the walk. The second condition ends it as soon as the bytes run out,
  // however many controls the header announces.
  for (WORD k = 0; k < count && pos < d.size(); ++k) {
    // Each control starts on a 4-byte boundary counted from the start of the template, which is
    // index 0 of the vector: 45 becomes 48, and 48 stays 48. Without this step, a text of odd
    // length would throw off every control after it.
    pos = (pos + 3) & ~size_t{3};
    const DWORD itemStyle = Word(d, pos) | (static_cast<DWORD>(Word(d, pos + 2)) << 16);
    // The fixed part of a control is also 18 bytes: style and extended style (8), position and
    // size (8), and the id (2).
    pos += 18;
    // The class comes first in the template and the text second, and both reads move the same pos,
    // so these two lines cannot change places.
    const Field cls = ReadField(d, &pos);
    const Field text = ReadField(d, &pos);
    // The WORD here is the number of bytes of creation data that follow it. A count of 0 moves pos
    // by 2, a count of 6 by 8.
    pos += 2 + Word(d, pos);
    // Drops the window style bits and leaves the kind number: 0x50020000 gives 0, left-aligned
    // text, and 0x50000003 gives 3, an icon.
    const DWORD staticKind = itemStyle & 0x1F;
    // The class must be checked along with the number, since the same low bits mean different
    // things in different classes: 0x07 is a frame for a static control and a group box for a
    // button. 0x82 and 0x80 are the predefined atoms of the two classes.
    const bool staticText = NamesClass(cls, 0x82, "static") &&
                            (staticKind <= kStaticRight || staticKind == kStaticSimple || staticKind == kStaticLeftNoWordWrap);
    const bool groupBox = NamesClass(cls, 0x80, "button") && (itemStyle & 0x0F) == kGroupBox;
    // A text given as an ordinal names a resource, such as a picture, and has no words to compare.
    // Empty strings are kept on purpose: the expected rows list them as "".
    if ((staticText || groupBox) && !text.ordinal) found.push_back(text.text);
  }
  return found;
}

// A template's caption ("" for a form or a box without a caption bar).
std::string Caption(const std::vector<BYTE>& d) {
  // Follows the same path as the start of ShownTexts, so a change to how menu and class are
  // skipped belongs in both places.
  size_t pos = 18;
  ReadField(d, &pos);  // menu
  ReadField(d, &pos);  // class
  return Wide(d, &pos);
}

// Builds a dialog's texts from pieces: plain texts and the name-row blocks
// of the bibliography forms.
Texts Join(std::initializer_list<Texts> parts) {
  Texts all;
  // Repeated texts are kept. A form with three blocks of name rows must expect "Last Name" three
  // times, because the comparison counts copies.
  for (const Texts& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A block of name rows of a bibliography form: the column headings, the
// row labels "#1".."#n" and the group box around them.
Texts NameRows(int rows, const char* group) {
  // Gives rows + 3 texts: NameRows(2, "Producer(s)") is "Last Name", "First Name", "#1", "#2",
  // "Producer(s)".
  Texts t = {"Last Name", "First Name"};
  for (int r = 1; r <= rows; ++r) t.push_back("#" + std::to_string(r));
  t.push_back(group);
  return t;
}

// Each dialog's texts. Texts filled in at run time stand empty in their
// templates (""). The find and replace labels carry their mnemonic letters.
// The online source's first label reads "SelectionTitle", without a blank:
// that is the form's label as it has always stood.
const std::map<WORD, Texts>& ExpectedTexts() {
  // Built on the first call and shared from then on. An empty row {} says that the dialog shows no
  // text, which is not the same as {""}, one control with an empty text; both kinds still need
  // their row. A map holds one row for an id, so a second row for the same dialog would not add to
  // the first.
  static const std::map<WORD, Texts> table = {
      // The application's own screens.
      {IDD_ABOUTBOX,
       {"Kestrane", "A classroom writing program", "Version 1.0", "For use by the classes of the licensed school."}},
      {IDD_START_OVER,
       {"If you want to start over on this assignment, click \"OK.\" (The work you have already done will be saved "
        "in a folder in your directory.)",
        "To continue working on this assignment with text you have already entered, click \"Cancel.\""}},
      {IDD_NAVIGATOR, {}},
      {IDD_INTRO_VIEW, {}},
      {IDD_DESK_VIEW, {}},
      {IDD_PICK_ASSIGNMENT, {}},

      // Login and registration.
      {IDD_LOGIN_VIEW, {}},
      {IDD_LOGIN,
       {"Please enter your name and password in the boxes below. Click 'Register' if you are logging in for the "
        "first time or if you have already logged in but want to register for a second class.  Click 'OK' if you "
        "have logged in before.",
        "First Name", "Last Name", "Enter a password.  (Your password must be 8 characters or less.)"}},
      {IDD_STUDENT_NAMES, {"Choose your name from this list of registered users and click 'OK.'"}},
      {IDD_NAME_REGISTERED,
       {"Your name has already been registered in the system. In order to have a unique login name, please "
        "re-register by a slightly different name.  ",
        "For example, you might change ", "Belvarn Tamrosk", "to", "Belv Tamrosk",
        "(You can type your first name and middle initial--or entire middle name--in the 'First Name' box on the "
        "login screen.)  "}},
      {IDD_PASSWORD_VERIFY, {"Please verify your new password by entering it again."}},
      {IDD_NAME_NOT_FOUND,
       {"Sorry, the name you entered is not in the class list. Click 'Register' on the login screen if you are "
        "registereing for the first time."}},
      {IDD_WRONG_PASSWORD, {"You have entered an incorrect password."}},
      {IDD_PASSWORD_MISMATCH,
       {"The two passwords you have entered do not match. Please retype your new password in the two spaces below. ",
        "New Password:", "Confirmation:"}},
      {IDD_SELECT_CLASS,
       {"Select the instructor and class for which you would like to register, then click 'OK.'",
        "Instructor Name" + std::string(37, ' ') + "Class Name" + std::string(44, ' ') + "Meeting Time"}},
      {IDD_JOIN_CLASS,
       {"You are registered in more than one class.  Select the instructor and class you want to join now, and "
        "click 'OK.'",
        "Instructor Name" + std::string(38, ' ') + "Class Name" + std::string(39, ' ') + "Meeting Time"}},

      // The class tools.
      {IDD_NEW_CLASS_SETUP,
       {"This is the new class setup utility. Use this utility if you are entering information about new classes. "
        "This information will be used to create directories (folders) for each class on the filserver and to "
        "present information to students ",
        "registering themselves on the network. If you want to modify information about existing classes, please "
        "choose 'Change Class Information' from the Class menu. Click 'Start' to begin setting up new classes."}},
      {IDD_SET_UP_CLASSES,
       {"To add new classes, enter the information requested in each space. Use the <tab> key to move between boxes "
        "(or <shift + tab> to back up). Click 'Add Class' to add individual classes; click 'All Done' when you are "
        "finished entering all classes.",
        "Setup Classes", "Instructor's Last Name", "Instructor's First Name", "Class Title (e.g., English 3)",
        "Meeting Time (e.g., Third Period)", "Instructor Password (max 8 characters)", "Instructor Name",
        "Class # and Name", "Meeting Time"}},
      {IDD_INCOMPLETE, {"Please enter all of the information requested before you proceed."}},
      {IDD_EXIT_CLASS_SETUP,
       {"This concludes your Class Setup session.  Run Class Setup again at any time to add more classes. To modify "
        "the information you entered, choose 'Modify Class Information' from the Class menu. Click 'All Done' if "
        "you want to exit ",
        "the session; click 'Cancel' if you want to return to the Class Setup screen."}},
      {IDD_UNSAVED_CLASSES,
       {"You haven't saved the information you just entered. Choose 'Continue' to return to the Class Setup "
        "screen. Click 'Quit' to end this Class Setup session without saving the information."}},
      {IDD_CHANGE_CLASS_INFO,
       {"This is the Change Class Information utility. Use this utility only if you want to modify information "
        "about existing classes. To add new classes, please choose 'Class Setup' from the Class menu. Click "
        "'Start' to begin modifying classes."}},
      {IDD_MODIFY_CLASS,
       {"Type the modified information in the appropriate spaces. Use the <tab> key to move between boxes (or "
        "<shift + tab> to back up). Click 'Change Class' when information is complete; click 'All Done' when you "
        "are finished making changes.",
        "Instructor's Last Name", "Instructor's First Name", "Class Name  (e.g., English 3)",
        "Meeting Time (e.g., Third Period)",
        "Warning! Please do not attempt to modify information of classes currently in use. Be sure that all users "
        "are logged out of the class you wish to modify. ",
        "Double click on the class you want to modify.", "Instructor Name", "Class # and Name", "Meeting Time"}},
      {IDD_EXIT_CHANGE_CLASS,
       {"This concludes your Change Class Information session. Click 'All Done' if you want to exit, or click "
        "'Cancel' to return to the Change Class Information screen."}},
      {IDD_UNSAVED_CLASS_CHANGES,
       {"You have changed some information about a class but haven't saved the changes yet. Click 'Continue' to "
        "return to the Class Change Information screen. Click 'Quit' to end this Change Class Information session "
        "without saving the changes."}},
      {IDD_SELECT_USER,
       {"User Names", "Select a name listed above and click 'Modify...'  When you are finished, click 'Done.'"}},
      {IDD_MODIFY_USER,
       {"Type the modified information in the appropriate spaces. Click 'Modify' when you are finished.",
        "First Name", "Last Name", "Password (max 8 characters)"}},

      // Messages and conferencing.
      {IDD_MAIL_LIST, {""}},
      {IDD_CONFERENCE, {"New messages available.  Scroll to last message to resume reading."}},
      {IDD_MAIL_SEND, {"To:", "Subject:"}},
      {IDD_MAIL_READ, {"To:", "From:", "Subject:", "Date:", "TO_NAME", "FROM_NAME", "SUB_NAME", "DATE_NAME"}},

      // Lesson screens.
      {IDD_GUIDE_VIEW, {}},
      {IDD_TRY_VIDEO, {}},
      {IDD_TRY_VIEW, {}},
      {IDD_FEEDBACK, {""}},
      {IDD_PROMPT_VIEW, {"Prompt #"}},
      {IDD_EXPLANATION, {}},
      {IDD_PEER_EDIT_START,
       {"In Peer Editing you answer questions about a paper written by someone else. You can read the paper on "
        "paper or open it with Read a Document from the Class menu.",
        "Click 'Continue' to go on with the paper you have already begun, or 'New' to start on a different paper."}},
      {IDD_ORGANIZER, {"", "", "", "", "", "", ""}},
      {IDD_GUIDELINES, {"", "Prompt #"}},
      {IDD_EXAMPLE, {}},
      {IDD_PUBLISHING, {}},
      {IDD_REFLECTION, {""}},
      {IDD_TIPS, {}},

      // The media center.
      {IDD_MEDIA_BANNER, {}},
      {IDD_MEDIA_LEFT, {}},
      {IDD_MEDIA_INTERVIEWS, {}},
      {IDD_MEDIA_SOUNDS, {}},
      {IDD_MEDIA_EXAMPLES, {}},
      {IDD_MEDIA_PICTURES, {}},

      // The word processor's and the language tools' dialogs.
      {IDD_FIND, {"Fi&nd what:", "Direction"}},
      {IDD_REPLACE, {"Fi&nd what:", "Re&place with:", "Direction"}},
      {IDD_PARAGRAPH_FORMAT, {"Justification", "Spacing"}},
      {IDD_SPELL_CHECK, {"Unknown word:", "Change to:"}},
      {IDD_DICTIONARY, {"Enter Word"}},

      // The Bibliography Maker.
      {IDD_NEW_OR_OPEN, {""}},
      {IDD_SOURCE_TYPE, {"Select Type of Source"}},
      {IDD_BIB_HEAD, {"Author Name", "1", "of", "999", "Choose View"}},
      {IDD_NOTECARD, {}},
      {IDD_BIB_BOOK,
       Join({{"Book", "Book Title", "Series Name", "Title Information"},
             NameRows(4, "Author Information"),
             {"Publisher", "City", "Year", "Volume Number", "Number of Volumes", "Edition Number", "Publication Medium",
              "Publication Information"},
             NameRows(4, "Editors (if any)"),
             NameRows(4, "Translators (if any)")})},
      {IDD_BIB_PART_OF_BOOK,
       Join({{"Part of  a Book", "Title of Part/Section", "Title of the Book", "Series Name", "Title Information"},
             NameRows(4, "Author of the Part of the Book"),
             NameRows(4, "Author of the Book"),
             {"Publisher", "City", "Year", "Volume Number", "Number of Volumes", "Edition Number",
              "Section Page Numbers", "to", "Publication Medium", "Publication Information"},
             NameRows(4, "Editors (If Any)"),
             NameRows(4, "Translators (If Any)")})},
      {IDD_BIB_ENCYCLOPEDIA,
       Join({{"Encyclopedia", "Article Title", "Encyclopedia Name", "Title Information"},
             NameRows(4, "Author Information"),
             {"Year", "Edition Number", "Publication Medium", "Publication Information"}})},
      {IDD_BIB_JOURNAL,
       Join({{"Journal", "Article Title", "Journal Title", "Series Name", "Title Information"},
             NameRows(4, "Author Information"),
             {"Year", "Volume Number", "Issue Number", "Article Page Numbers", "to", "Publication Information"}})},
      {IDD_BIB_MAGAZINE,
       Join({{"Magazine", "Article Title", "Magazine Name", "Title Information"},
             NameRows(4, "Author Information"),
             {"Volume Number", "Year", "Month", "Day", "Article Page Numbers", "to", "Publication Information"}})},
      {IDD_BIB_NEWSPAPER,
       Join({{"Newspaper", "Article Title", "Newspaper Name", "Title Information"},
             NameRows(4, "Author Information"),
             {"Year", "Month", "Day", "City", "Edition Description", "Section", "Article Page Numbers", "to",
              "Publication Information"}})},
      {IDD_BIB_TV_RADIO,
       Join({{"Television Show/Radio Program", "Program Name", "Episode Name", "Title Information"},
             NameRows(4, "Author(s) of the Program or Episode"),
             {"Network", "Local Station", "City", "Year", "Month", "Day", "Broadcast Information"},
             NameRows(2, "Producer(s) of the Program or Episode"),
             NameRows(2, "Director(s) of the Program or Episode"),
             NameRows(2, "Performer(s) of the Program or Episode")})},
      {IDD_BIB_AUDIO,
       Join({{"Audio Recording", "Recording Title", "Selection Title", "Title Information", "Medium"},
             NameRows(4, "Author Information"),
             {"Studio/Distributor", "City", "Year", "Publication Information"}})},
      {IDD_BIB_FILM,
       Join({{"Film/Movie", "Film Title", "Title Information", "Medium"},
             NameRows(4, "Screenwriter Information"),
             {"Studio/Distributor", "Year", "Publication Information"},
             NameRows(2, "Producer(s)"),
             NameRows(2, "Director(s)"),
             NameRows(2, "Performer(s)")})},
      {IDD_BIB_LETTER,
       Join({{"Letter", "Kind of document", "If E-Mail, subject of message:", "Title Information"},
             NameRows(4, "Author Information"),
             {"Year", "Month", "Day", "Publication Information"}})},
      {IDD_BIB_OTHER,
       {"Other",
        "Enter the information exactly as you want it to appear in your bibliography.  You can enter whatever "
        "information you need."}},
      {IDD_BIB_ONLINE,
       Join({{"Online Source", "SelectionTitle", "Online Source", "Title Information"},
             NameRows(4, "Author Information"),
             {"Volume Number", "Issue Number", "Year", "Month", "Day", "Publication Information",
              "Name of Computer Service", "URL and Path", "Access Information", "Year", "Month", "Day",
              "Date of Access"}})},
  };
  return table;
}

// The captions of the dialogs that have one; every other template has none.
const std::map<WORD, std::string>& ExpectedCaptions() {
  // EveryCaptionIsTheDialogsOwn goes through the ids of ExpectedTexts and looks each one up here.
  // A caption is therefore checked only if its dialog also has a row of texts, and a dialog left
  // out here is expected to have an empty caption.
  static const std::map<WORD, std::string> table = {
      {IDD_ABOUTBOX, "About Kestrane"},
      {IDD_START_OVER, "Start Over"},
      {IDD_LOGIN, "Login"},
      {IDD_STUDENT_NAMES, "Student Names"},
      {IDD_NAME_REGISTERED, "Warning!"},
      {IDD_PASSWORD_VERIFY, "Password Verification"},
      {IDD_NAME_NOT_FOUND, "Name Not Found"},
      {IDD_WRONG_PASSWORD, "Warning!"},
      {IDD_PASSWORD_MISMATCH, "Password Doesn't Match"},
      {IDD_SELECT_CLASS, "Select a Class"},
      {IDD_JOIN_CLASS, "Choose a Class to Join"},
      {IDD_NEW_CLASS_SETUP, "New Class Setup"},
      {IDD_SET_UP_CLASSES, "Set Up New Classes"},
      {IDD_INCOMPLETE, "Incomplete!"},
      {IDD_EXIT_CLASS_SETUP, "Exiting Class Setup"},
      {IDD_UNSAVED_CLASSES, "Warning!"},
      {IDD_CHANGE_CLASS_INFO, "Change Class Information"},
      {IDD_MODIFY_CLASS, "Modify Class Information"},
      {IDD_EXIT_CHANGE_CLASS, "Exiting Change Class Information"},
      {IDD_UNSAVED_CLASS_CHANGES, "Warning!"},
      {IDD_SELECT_USER, "Select A Name"},
      {IDD_MODIFY_USER, "Modify Users Information"},
      {IDD_EXPLANATION, "Explanation"},
      {IDD_PEER_EDIT_START, "Peer Editing"},
      {IDD_FIND, "Find"},
      {IDD_REPLACE, "Replace"},
      {IDD_PARAGRAPH_FORMAT, "Paragraph Format"},
      {IDD_SPELL_CHECK, "Check Spelling"},
  };
  return table;
}

// Gives the tests below their registered resources; the helpers above are free functions and rely
// on this having been done.
class DialogTexts : public ::testing::Test {
 protected:
  // Runs before each test, so any test can be run alone and still find the table registered.
  void SetUp() override { InitProgramResources(); }
};

// Every text a template shows is one its dialog is written with, and every
// such text is there, as often as it should be (order aside: the templates
// order controls for the Tab key, not for reading).
TEST_F(DialogTexts, EveryStaticTextIsTheDialogsOwn) {
  for (const auto& [id, want] : ExpectedTexts()) {
    // Adds the dialog's id to each failure reported in this round of the loop, including those
    // that name only a text.
    SCOPED_TRACE("dialog " + std::to_string(id));
    const std::vector<BYTE> d = DialogBytes(id);
    // A missing template ends the whole test here, so the dialogs with higher ids are not compared
    // until it is back.
    ASSERT_FALSE(d.empty()) << "no dialog template";
    Texts have = ShownTexts(d);
    // The table is shared and const, so the sorting below works on a copy.
    Texts expected = want;
    // Both lists must be sorted, because set_difference walks them side by side. Sorting also
    // removes the template order from the comparison.
    std::sort(have.begin(), have.end());
    std::sort(expected.begin(), expected.end());
    Texts extra, missing;
    // Copies are counted, not just presence. The online source's row holds "Year" twice; if its
    // template had only one, the other would end up in missing, and a third would end up in extra.
    std::set_difference(have.begin(), have.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::set_difference(expected.begin(), expected.end(), have.begin(), have.end(), std::back_inserter(missing));
    // These failures do not stop the test, so one run lists the differences of the dialog
    // together. A mistyped label shows up twice, in its wrong form as extra and in its right form
    // as missing.
    for (const std::string& t : extra) ADD_FAILURE() << "shows a text it is not written with: \"" << t << "\"";
    for (const std::string& t : missing) ADD_FAILURE() << "lacks its text \"" << t << "\"";
  }
}

TEST_F(DialogTexts, EveryCaptionIsTheDialogsOwn) {
  const auto& captions = ExpectedCaptions();
  // Walks the texts' table and not the captions' table, so that dialogs which should have no
  // caption are checked as well.
  for (const auto& [id, texts] : ExpectedTexts()) {
    const std::vector<BYTE> d = DialogBytes(id);
    if (d.empty()) continue;  // reported by the texts' test
    const auto it = captions.find(id);
    // Without an entry the expected caption is "", so a form such as IDD_NAVIGATOR fails as soon
    // as its template gains a caption.
    EXPECT_EQ(Caption(d), it == captions.end() ? std::string() : it->second) << "dialog " << id;
  }
}

// No dialog of the program escapes the tables above.
TEST_F(DialogTexts, EveryDialogOfTheProgramHasItsTexts) {
  const auto& table = ExpectedTexts();
  // The counter has to be wider than a WORD: a WORD would wrap from 0xFFFF to 0, and the loop
  // would not end. The ids are tried one by one, so templates are found whether or not a table
  // knows them.
  for (DWORD id = 1; id <= 0xFFFF; ++id) {
    if (FindResourceA(nullptr, MAKEINTRESOURCE(id), RT_DIALOG) != nullptr) {
      // The cast loses nothing, as id is at most 0xFFFF here. The expectation does not stop the
      // loop, so each dialog without a row is listed in the same run.
      EXPECT_TRUE(table.count(static_cast<WORD>(id))) << "dialog " << id << " has no row of texts";
    }
  }
}

}  // namespace dialog_texts
