// Whether a classroom's shared files agree with each other, as the class
// tools leave them when every operation was whole or not at all: the tests
// of full disks, of stations killed part-way and of many stations at once
// check a classroom with it after each step.
#pragma once

#include <string>
#include <vector>

// Every disagreement found in the classroom whose program folder (with its
// VRANK.INI) is given, one line each; none for a classroom in order:
//  - no table holds a line it cannot read (a line cut short, say);
//  - user ids are unique; every user but the administrator has a
//    registration line, and every registration line a user; every class
//    code a line names is a class;
//  - every class's instructor is a user of type "I" registered in it;
//  - every user has a folder under USERS\, every class its four folders,
//    every member of a class a DOCS folder there; and no folder there
//    belongs to nobody;
//  - no class addition is left pending.
// The kernel's program folder is pointed at the classroom on the way when
// it is another one.
std::vector<std::string> ClassroomProblems(const std::string& programFolder);

// Every problem on one line each, for a test's failure message.
std::string JoinProblems(const std::vector<std::string>& problems);
