#!/usr/bin/env python3
"""Writes the program's help file HELP.HLP: the general pages of general.hlp,
then for each of the eight writing assignments an overview page and a page
for every screen of it that has Assignment Help (Try It Out steps, Choosing
a Topic, Developing a Topic, Organizing Ideas, the word processor, the
Revising guide, Peer Editing, Word Processing Tips, Proofreading and
Publishing), with the context numbers those screens ask for.

    make_help.py OUT.HLP          write the file
    make_help.py --check OUT.HLP  fail when OUT.HLP is not what this writes

Each page joins what the screen does (the same for every assignment) with
what that stage means for the paper of that assignment (the table below).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The assignments in the program's order, with their general help context,
# folder, and what each stage means for their paper.
ASSIGNMENTS = [
    dict(
        name="Firsthand biography", context=992, folder="FIRSTBIO",
        what="A firsthand biography tells about a person you know well, through your own memories of that person: "
             "what the person said and did, and what the person means to you.",
        topics="a grandparent who tells good stories, a coach or teacher who changed how you think, a neighbour "
               "with an unusual hobby, or an older friend you admire",
        develop="Think of one or two moments with the person that you remember clearly. Write down how the person "
                "looks, sounds and moves, and something the person often says.",
        parts="the person at the top, then the person's appearance, some dialogue, habits and activities, an "
              "incident you remember, and why the person matters to you",
        draft="Begin with a moment that shows the person in action, then let the details and the incident tell the "
              "reader who this person is. End by saying what the person means to you.",
        revise="Check that every detail helps the reader see and hear the person. Replace general words such as "
               "\"nice\" with what the person actually did or said.",
        peer="whether your classmate can picture the person and which detail or quotation brings the person to life",
        proof="Look closely at quotation marks and the commas around what people say.",
        publish="Give a copy to the person you wrote about, or read it aloud to your family.",
        tries=["The video shows how a writer brings a real person to life with details you can see and hear.",
               "Click the words that show the person instead of only telling about the person. Specific, vivid "
               "details are right; vague words are not.",
               "Listen to a short summary of what makes a firsthand biography work."],
    ),
    dict(
        name="Observation", context=995, folder="OBSERV",
        what="An observation describes a place, a person or an event you have watched closely, with the sights, "
             "sounds and details that let a reader see it too.",
        topics="a busy market, a school cafeteria at noon, a park after rain, a pet at play, or a street at night",
        develop="Go and watch your subject if you can. Write notes for each sense: what you see, hear, smell, "
                "touch and even taste there.",
        parts="the subject, your first impression, the details you noticed sense by sense, and the main feeling "
              "the place or event gives you",
        draft="Start with a strong first impression, then move through your details in an order the reader can "
              "follow: near to far, left to right, or first to last.",
        revise="Make sure your details are exact (\"a dented red bucket\" instead of \"a bucket\") and that they "
               "all build one main impression.",
        peer="which details your classmate could see most clearly and where the picture became blurry",
        proof="Check the spelling of describing words and the commas between adjectives.",
        publish="Add a drawing or a photograph of the place and post your observation in the classroom.",
        tries=["Click each statement and decide whether it is an exact observation that lets a reader see the "
               "subject. Statements with precise sensory details are right.",
               "Listen to a short summary of what makes an observation vivid."],
    ),
    dict(
        name="Autobiographical incident", context=991, folder="AUTOBIO",
        what="An autobiographical incident tells the story of one event in your own life and shows why it mattered "
             "to you.",
        topics="the first time you did something brave, a day something went wrong, a surprise, a loss, or a "
               "moment you learned something about yourself",
        develop="Choose one event that happened in a short time. Write down where you were, who was there, what "
                "happened first, next and last, and how you felt.",
        parts="the incident, the setting and the people, the events in order, the high point, and what the "
              "incident meant to you",
        draft="Tell the events in the order they happened, with dialogue and feelings, and build toward the most "
              "exciting moment. Close by showing why the incident still matters to you.",
        revise="Cut details that do not belong to this one incident, and make sure the reader understands why it "
               "was important to you.",
        peer="whether your classmate could follow the order of events and understood why the incident mattered",
        proof="Keep your verbs in the same tense, usually the past tense, from beginning to end.",
        publish="Collect the class's incidents in a booklet, or read yours aloud to a small group.",
        tries=["Listen to the passage (click Replay to hear it again), then click the statements. Right answers "
               "name what makes an incident worth telling: one event, told in order, that mattered to the writer.",
               "Listen to a short summary of what makes an autobiographical incident work."],
    ),
    dict(
        name="Story", context=998, folder="STORY",
        what="A story is a piece of fiction: characters, a setting and a conflict that builds to a climax and is "
             "resolved.",
        topics="a character who must make a hard choice, a journey that goes wrong, a mystery at school, or an "
               "animal's adventure",
        develop="Decide who your main character is, what the character wants and what stands in the way. That "
                "conflict is the engine of your story.",
        parts="the title, the characters, the setting, the conflict, the events that build up, the climax and the "
              "ending",
        draft="Start close to the action, show the characters through what they say and do, and let each event "
              "raise the stakes until the climax.",
        revise="Check that the conflict is clear early on and that the ending grows out of what the characters "
               "did.",
        peer="where your classmate wanted to read on and where the story slowed down",
        proof="Start a new paragraph each time a different character speaks.",
        publish="Read your story aloud to a younger class, or make it into a small illustrated book.",
        tries=["Read the story opening, then click the sentence that answers the question. The sentence you click "
               "turns bold while you hear why it is right or not.",
               "Read the second passage and click the sentence that shows the conflict.",
               "Listen to a short summary of the parts of a story."],
    ),
    dict(
        name="Cause and effect", context=993, folder="CAUSE",
        what="A cause-and-effect essay explains why something happened, or what happened because of it, with "
             "evidence for each link.",
        topics="why a local pond dried up, what happens when a school day starts later, why a game became popular, "
               "or the effects of a storm on your town",
        develop="Write the event in the middle of a page. List its causes on one side and its effects on the "
                "other, and note how you know each link is real.",
        parts="the topic, causes and effects in a chain, each with its evidence, and a conclusion that sums up the "
              "chain",
        draft="State the event and your main idea about its causes or effects, then explain each link in order, "
              "with facts, examples or expert opinions.",
        revise="Check that each cause truly leads to its effect; watch for things that only happened at the same "
               "time.",
        peer="whether each link made sense to your classmate and which one needed more evidence",
        proof="Check words that show links, such as because, therefore and as a result, and the commas after "
              "them.",
        publish="Share your essay in a class newsletter or present it with a simple chart of causes and effects.",
        tries=["The video shows how one event can lead to another, like a row of falling dominoes.",
               "Click each statement and decide whether it shows a true cause and effect.",
               "Click the statements again on this second screen: which ones give evidence for the link?",
               "Listen to a short summary of what makes a cause-and-effect essay convincing."],
    ),
    dict(
        name="Report", context=997, folder="REPORT",
        what="A report gathers information from interviews, reading and observation and presents it clearly to "
             "readers who want to learn about the subject.",
        topics="how bees make honey, the history of your town's oldest building, how a bridge is built, or a "
               "country you would like to visit",
        develop="Write the questions you want your report to answer, then list where you will look: books, "
                "magazines, interviews and places you can visit.",
        parts="your topic and controlling idea, the main ideas, and the details that support each main idea",
        draft="Open with your controlling idea, give one paragraph to each main idea with its details, and tell "
              "where your information came from.",
        revise="Check that every paragraph supports your controlling idea and that facts are in your own words.",
        peer="what your classmate learned and what question the report left unanswered",
        proof="Check the spelling of names, places and numbers against your notes.",
        publish="Put your report in the class library or present it with a picture or chart.",
        tries=["Look at the picture, read the question beside it and click the answer you think is right. The "
               "pictures show sources and notes a student meets while researching a report."] +
              ["Look at the next picture and answer its question the same way."] * 5 +
              ["Listen to a short summary of how a report is researched and written."],
    ),
    dict(
        name="Evaluation", context=994, folder="EVALUAT",
        what="An evaluation judges something (a book, a film, a product, a place) and supports the judgment with "
             "reasons and evidence.",
        topics="a book you read this year, a video game, a playground, a restaurant, or a school rule",
        develop="Decide what makes a thing of this kind good. Those are your standards. Then note how your "
                "subject measures up to each one.",
        parts="your subject and judgment, the reasons with evidence for each, and a conclusion that repeats the "
              "judgment",
        draft="State your judgment clearly at the start, then give your reasons one by one, each with examples "
              "the reader can check.",
        revise="Make sure each reason is backed by evidence and that you answer what someone who disagrees might "
               "say.",
        peer="whether your classmate was convinced and which reason was the strongest",
        proof="Check comparisons such as better and best, and the titles of books and films.",
        publish="Post your evaluation on the class board so others can decide for themselves.",
        tries=["The video shows a writer judging something fairly, with standards and evidence.",
               "Click each statement and decide whether it gives a reason supported by evidence.",
               "Listen to a short summary of what makes an evaluation convincing."],
    ),
    dict(
        name="Problem and solution", context=996, folder="PROBLEM",
        what="A problem-and-solution essay describes a problem, proposes a way to solve it, and argues that the "
             "solution will work.",
        topics="litter in the school yard, long lines at lunch, a dangerous crossing, or too little time for "
               "reading",
        develop="Describe the problem: who it affects, how often, and why it matters. Then list possible "
                "solutions and choose the one that is most likely to work.",
        parts="the problem, why it matters, the solution you propose, the steps to carry it out, and why it "
              "will work",
        draft="Make the reader care about the problem first, then present your solution step by step and answer "
              "objections.",
        revise="Check that your solution really fits the problem and that you explain how it could be carried "
               "out.",
        peer="whether your classmate would support your solution and what might stand in its way",
        proof="Check that each sentence is complete and that lists of steps are written the same way.",
        publish="Send your essay to someone who can help solve the problem, such as the principal.",
        tries=["Watch the video and type notes in the box about the problem and the solutions it shows.",
               "Your notes from the video are here. Read the passage beside them and add to your notes.",
               "Click each statement and decide whether it proposes a solution that fits the problem.",
               "Listen to a short summary of what makes a problem-and-solution essay work."],
    ),
]

# The screens with a context of their own: (first context, topic stem, title, what the screen does).
STAGES = [
    (11400, "choosing", "Choosing a Topic",
     "The Media Center shows pictures, interviews, model papers and sounds that can give you ideas. Click a "
     "button on the left to change what is shown, and click an item to look at it or play it. Type ideas as "
     "they come in the notes box at the lower left; they are saved for you."),
    (11450, "developing", "Developing a Topic",
     "Answer each question in the box under it. Click Show Explanation for a hint about the question. Use the "
     "Next and Previous arrows to move between the questions; your answers are saved when you leave the screen."),
    (11500, "organizing", "Organizing Ideas",
     "Type your notes in the boxes of the organizer. Click a box to type in it, press Tab to go to the next box, "
     "and use Page Up and Page Down to move through the organizer. Your notes are saved when you close the "
     "window or leave the program."),
    (11600, "drafting", "Drafting",
     "Write your draft in the word processor. Do not worry about spelling yet: get your ideas down. Choose Save "
     "from the File menu often; your draft is kept in your assignment folder, and you can open your organizer "
     "notes beside it."),
    (11700, "revising-guide", "Revising Guide",
     "Watch the video about revising. Click once on the video to pause it and double click it to go on. Click "
     "beside the video to stop it and read the guide's pages."),
    (11750, "peer-editing", "Peer Editing",
     "Read a classmate's paper, then answer each question about it in the box under the question. Click Show "
     "Explanation for a hint. Your answers are saved when you leave the screen."),
    (11800, "tips", "Word Processing Tips",
     "These tips show how the word processor helps you revise: move sentences with Cut and Paste, find a word "
     "you use too often with Find, and undo a change you do not like with Undo."),
    (11900, "proofreading", "Proofreading",
     "Your draft is shown beside a list of proofreading questions. Read each question, fix what it points to in "
     "your draft, and click Next for the next one. Check Spelling looks at every word; the handbook explains "
     "each rule."),
    (11950, "publishing", "Publishing",
     "Click Turn in All Documents when your work on the assignment is done: your draft, notes and answers go to "
     "your teacher's folder for the class. Turn in One Document lets you choose a single document."),
]


def topic(lines, ident, title, body):
    lines.append("topic %s %s" % (ident, title))
    lines.extend(body)
    lines.append("endtopic")


def build():
    with open(os.path.join(HERE, "general.hlp"), encoding="ascii") as f:
        general = f.read().splitlines()
    head = ["KESTRANE HELP 1", "title Kestrane Help", "contents contents",
            "# Made by content/help/make_help.py from general.hlp and its table of the assignments."]
    contexts, pages = [], []
    for n, a in enumerate(ASSIGNMENTS, start=1):
        about = "assignment-%d" % n
        name = a["name"]
        contexts.append("context %d %s" % (a["context"], about))
        links = []
        tries = a["tries"]
        for step, text in enumerate(tries, start=1):
            ident = "try-%d-%d" % (n, step)
            number = 14180 if (n == 4 and step == 3) else 10150 + 1000 * n + 10 * (step - 1)
            contexts.append("context %d %s" % (number, ident))
            last = step == len(tries)
            title = "Try It Out: %s, screen %d of %d" % (name, step, len(tries))
            body = ["<h1>%s</h1>" % title, "<p>%s</p>" % text]
            if last:
                body.append("<p>You can pause the summary by clicking outside the window. Click Next to go on to "
                            "the example paper, or Previous to go back to the questions.</p>")
            else:
                body.append("<p>Each answer opens a small window that says \"Right!\" or \"Try Again\" and "
                            "explains why, while you hear the explanation. Click the button in that window to "
                            "close it and try another answer. Click Next at the lower left to go on.</p>")
            body.append('<p><a href="%s">About the %s</a></p>' % (about, name.lower()))
            pages.append((ident, title, body))
            links.append((ident, "Try It Out, screen %d" % step))
        for (base, stem, stage, how) in STAGES:
            ident = "%s-%d" % (stem, n)
            contexts.append("context %d %s" % (base + 1000 * (n - 1), ident))
            title = "%s: %s" % (stage, name)
            specific = {
                "choosing": "Ideas for a %s: %s." % (name.lower(), a["topics"]),
                "developing": a["develop"],
                "organizing": "The organizer for this paper has places for %s." % a["parts"],
                "drafting": a["draft"],
                "revising-guide": a["revise"],
                "peer-editing": "Tell your classmate %s." % a["peer"],
                "tips": "As you revise your %s: %s" % (name.lower(), a["revise"]),
                "proofreading": a["proof"],
                "publishing": a["publish"],
            }[stem]
            body = ["<h1>%s</h1>" % title, "<p>%s</p>" % how, "<p><b>For this paper:</b> %s</p>" % specific,
                    '<p><a href="%s">About the %s</a></p>' % (about, name.lower())]
            pages.append((ident, title, body))
            links.append((ident, stage))
        body = ["<h1>%s</h1>" % name, "<p>%s</p>" % a["what"],
                "<p>You work through the assignment in six groups of stages, from the strip at the left of the "
                "screen: <b>Introduction</b> (hear about the assignment, try it out and look at an example), "
                "<b>Prewriting</b> (choose a topic, develop it and organize your ideas), <b>Drafting</b> (write "
                "your draft in the word processor), <b>Revising</b> (answer the guideline questions, ask a "
                "classmate for peer editing), <b>Proofreading</b> and <b>Publishing</b> (turn your paper in and "
                "reflect on your work).</p>",
                "<p>Your work for this assignment is kept in the %s folder of your own folder.</p>" % a["folder"],
                "<h2>Help on each screen</h2>", "<ul>"]
        body += ['<li><a href="%s">%s</a></li>' % link for link in links]
        body += ["</ul>", '<p><a href="contents">Back to the contents</a></p>']
        pages.insert(len(pages) - len(links), (about, "Assignment: %s" % name, body))
    lines = head + contexts + general
    for ident, title, body in pages:
        topic(lines, ident, title, body)
    return "\n".join(lines) + "\n"


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    out = args[-1]
    text = build().encode("ascii")
    if check:
        with open(out, "rb") as f:
            if f.read() != text:
                sys.exit("%s is not what make_help.py writes: run content/help/make_help.py %s" % (out, out))
        return
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
