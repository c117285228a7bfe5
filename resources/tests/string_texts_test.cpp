// The words the program's string tables hold for its screens: banners,
// hints, captions, the picker's and the room's names, the examples'
// statements. Each is the text the screens are written with, word for
// word (a shortened sentence, a lost blank or a changed letter shows here
// by string id); the dialogs' own texts are checked beside it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/ProgramResources.h"
#include "resources/resource.h"

namespace string_texts {

// Checks string resources against literal copies, one id at a time. The table of id and text pairs
// holds the expectations; the test walks it in order, loads the resource with each entry's id and
// compares the result with the entry's text. The loader reads from the program's resource
// instance, so the fixture prepares the resources before the test body runs. A new text needs only
// a new table entry, with no change to the loop or the loader.
struct GivenString {
  // Passed to LoadStringA and also printed on a mismatch. Since one test covers the whole table,
  // the printed id is what leads from a failure back to its entry.
  UINT id;
  // Points at a string literal, which lives for the whole run, so entries own nothing and can be
  // copied freely. The comparison reads it up to the terminating zero.
  const char* text;
};

// Trailing blanks and double blanks are part of the texts.
const std::vector<GivenString>& GivenStrings() {
  // Built once, on the first call. The ids rise through the table with gaps between the groups,
  // which keeps a duplicate easy to spot; the code itself does not need the order and would merely
  // check a repeated id twice. Near twins are deliberate entries of their own: 2030 and 8762
  // differ only in the blank that ends 8762, so neither text can be copied over the other.
  static const std::vector<GivenString> strings = {
    {1600, "Brainstorm a list of people who have been important in your life. Beside each, write a sentence explaining how the person affected you. If you can't think of anyone, browse through the Media Center for images that remind you of people you know."},
    {1601, "The subject of your observation should be something that interests you. It should be something you can describe using factual and sensory details. To find a subject, browse the Media Center. Then, brainstorm and write down your ideas."},
    {1602, "Over the years, you have collected many personal experiences. Take a few minutes to brainstorm a list of experiences that are important to you. Browse through the Media Center for some ideas. Look for images that remind you of your own experiences."},
    {1603, "Story ideas are everywhere. Perhaps you remember a poster, a joke, a conversation, an animal, even a piece of sports equipment that sparks a story idea. Browse through the Media Center to find more ideas. List any ideas that come to mind."},
    {1604, "The topic for your cause and effect paper is an event or situation that creates a mystery. To find a topic, browse through the Media Center for images that suggest interesting mysteries. Then use the notepad to jot down ideas about possible causes or effects of the most interesting images."},
    {1605, "Browse through the Media Center, looking for images that spark ideas for topics. Brainstorm about images that interest you. If you like, use Conferencing to brainstorm with other students. Write down random ideas or impressions that the images spark. "},
    {1606, "Browse the Media Center. Pictures can suggest the kinds of stories you like and help you remember stories you've read or topics you've read about. Are you wild about animals or sports? Do you like folk tales or stories about the future?"},
    {1607, "Browse the images, sounds, interviews, and example papers  in the Media Center. Do any of these resources suggest a good topic for a problem solution paper? Brainstorm and list possible topics for a problem solution paper. "},
    {1800, "Learn by Example"},
    {1801, "Using Your Life"},
    {1802, "Writing and Play"},
    {1803, "Why Write?"},
    {1804, "Focus on Objects"},
    {1805, "Endless Pictures"},
    {1806, "Idea Beginnings"},
    {1807, "Tell and Describe"},
    {1808, "Writing Freely"},
    {1820, "Autobio. Incident"},
    {1821, "Cause and Effect"},
    {1822, "Firsthand Bio."},
    {1823, "Story"},
    {2022, "Use the scroll bar on the right side of the Example window to move up and down in the example text. "},
    {2024, "Begin typing in the first box, or click in another box and start typing there. Use the scroll bar on the right side of the screen to move up and down through the Graphic Organizer."},
    {2026, "You can pause the video by clicking anywhere outside the frame. To restart the video, double click inside the frame. "},
    {2029, "Write your answers in the space above.  When you finish, you can start another writing assignment, use another tool from the Kestrane, or exit the program."},
    {2030, "You can pause the audio by clicking anywhere outside the frame. To replay it, move backward one screen, then return to this screen and the audio will start over."},
    {2033, "First click on the kind of media you want to view or hear, then double click on one of the small pictures that appears in the scrolling window. "},
    {2038, "Word Processing Tips"},
    {2040, "Click and hold your left mouse button down on a stage of this assignment.  Holding the button down, drag the mouse pointer onto the popup menu.  Release the mouse button when your pointer is on your menu choice."},
    {2041, "Click on the kestrane or desktop to return to those views."},
    {2200, "Desktop"},
    {2201, "Media Center"},
    {2202, "Guided Tour"},
    {2203, "Writing Assignments"},
    {2204, "Conferencing"},
    {2205, "Turn in a Document"},
    {2206, "Read a Document"},
    {2207, "Messages"},
    {2208, "Announcements"},
    {2220, "Thesaurus"},
    {2221, "Dictionary"},
    {2222, "Vesk Handbook"},
    {2223, "Word Processor"},
    {2224, "Bibliography Maker"},
    {2225, "Journal"},
    {2231, "Kestrane"},
    {3001, "is corrupted or not in right format!  Can not proceed with the program."},
    {7100, "Person"},
    {7101, "Appearance"},
    {7102, "Dialogue"},
    {7103, "Habits and Activities"},
    {7104, "Incident"},
    {7105, "Significance of Subject"},
    {7300, "Welcome to the Media Center. You can browse through pictures, interviews, writing examples, and sounds to give you ideas for your own writing."},
    {7301, "Double-click on an image to see a larger version."},
    {7303, "Double-click on an example to open the movie."},
    {7304, "Double-click on an item to play the sound."},
    {7305, "Double-click on an item to open the example text."},
    {8500, "focuses on one person who stands out in the writer's mind"},
    {8501, "uses details about physical appearance, habits, and typical activities"},
    {8502, "includes incidents that show what the person is like"},
    {8503, "interprets the person's actions, motives, beliefs"},
    {8504, "explains the importance of the person to the writer"},
    {8510, "clearly identifies the subject of the observation"},
    {8511, "establishes the observation point from which the writer observes the subject"},
    {8512, "uses objective statements to recreate a clear picture of the subject"},
    {8513, "uses accurate language"},
    {8514, "organizes details in a way that makes sense"},
    {8515, "gives an interpretation based on observations"},
    {8520, "clearly describes the event or situation to be explained"},
    {8521, "gives the causes or effects of the event or situation"},
    {8522, "uses evidence to support each cause or effect"},
    {8523, "organizes the causes and effects in a logical way"},
    {8530, "focuses on one event that has meaning for the writer"},
    {8531, "places the incident in context by giving details about the setting and the people involved"},
    {8532, "develops the incident with specific details"},
    {8533, "explains the meaning of the incident to the writer"},
    {8534, "organizes details in a way that makes sense"},
    {8540, "creates believable characters faced with conflict"},
    {8541, "establishes the point of view early in the story"},
    {8542, "uses images and other creative language to increase interest and suspense"},
    {8543, "develops characters, setting, and plot with specific details"},
    {8544, "captures and holds the reader's attention with well-ordered events"},
    {8550, "establishes the writer as an authority on the subject based on experience and/or research"},
    {8551, "makes a clear statement of the controlling idea"},
    {8552, "organizes selected information"},
    {8553, "elaborates information with supporting details"},
    {8560, "includes the author and title of the story"},
    {8561, "gives a brief summary of the story"},
    {8562, "introduces the paper's main idea (overall evaluation)"},
    {8563, "evaluates one or more story elements"},
    {8564, "uses details to make each evaluation convincing"},
    {8570, "states the problem"},
    {8571, "discusses causes for the problem"},
    {8572, "discusses a solution that will not work"},
    {8573, "argues for the best solutions"},
    {8574, "gives steps for making the solution work"},
    {8575, "tells how problems could be solved"},
    {8607, "You can pause the video by clicking once inside the frame. Double clicking inside the frame will restart the video where it left off."},
    {8608, "You can pause the video by clicking anywhere outside the frame. To restart it, double click inside the frame."},
    {8762, "You can pause the audio by clicking anywhere outside the frame. To replay it, move backward one screen, then return to this screen and the audio will start over. "},
  };
  // The reference stays valid after the return because the vector is static; a plain local would
  // leave the caller's loop walking destroyed entries.
  return strings;
}

// Returns the resource's text, or an empty string when LoadStringA finds none. A missing string
// and an empty one therefore look alike here, but no text in the table is empty, so a missing id
// still shows up as a mismatch.
std::string Load(UINT id) {
  // LoadStringA cuts a longer text to fit, keeping at most 2047 characters and the terminating
  // zero. The longest text in the table is under 400 characters, so a mismatch there does not come
  // from the buffer. An expected text of 2048 characters or more would need a larger one.
  char buf[2048];
  // The size argument counts characters. With char elements sizeof gives the same number; a change
  // to wide characters would have to pass the element count instead. The result is the number of
  // characters copied, without the terminating zero.
  const int n = LoadStringA(KernelProgramInstance(), id, buf, sizeof buf);
  // The length comes from n and not from a search for the zero, so the uninitialised buffer is not
  // read when nothing was loaded. For id 1823, "Story", n is 5 and exactly five characters are
  // copied; for a missing id n is 0 and the result is empty.
  return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

// GoogleTest builds a new fixture object for each test that names this class, so a further test on
// the string tables gets the same preparation by using it too.
class StringTexts : public ::testing::Test {
 protected:
  // Runs after the fixture is constructed and before the test body, and so before the first Load.
  // With more tests in this class it would run once for each of them in the same process.
  void SetUp() override { InitProgramResources(); }
};

// Compares a std::string with a C string, so contents and length count and not addresses. The text
// of 1605 ends in a blank: a resource without it is one character shorter and fails.
TEST_F(StringTexts, EveryGivenStringReadsAsWritten) {
  // EXPECT_EQ records a failure and lets the loop go on, so one run reports every differing id;
  // ASSERT_EQ would stop at the first.
  for (const GivenString& s : GivenStrings()) EXPECT_EQ(Load(s.id), s.text) << "string " << s.id;
}

}  // namespace string_texts
