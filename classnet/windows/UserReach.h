// What a logged-in user reaches through the program's file dialogs and the
// documents saved for them: in the classroom folder only their own folder
// (read and write) and the DOCS folders of their classes (read only), the
// course CD and the program folder read only; never the rosters, another
// user's folder, another class, its mail or its conference. The program's
// own class code reads and writes those as before: only what a user
// chooses or types is confined.
#pragma once

#include <string>
#include <vector>

#include "base/Folders.h"

// Replaces the reach of the previous user. `userFolder` is the name of the
// user's folder under USERS\; `docsClasses` the codes of the classes whose
// documents the user may read. An instructor or the administrator
// (bTeaching) also reads and writes the files of those classes' folders
// themselves (announcements, conference transcripts), never MAIL or CHAT.
void ConfineUserToRole(const FolderRoots& roots, const std::string& userFolder,
                       const std::vector<std::string>& docsClasses, bool bTeaching);
