// kestrane_rc: compiles a resource script into a C++ table.
//
//   kestrane_rc [-I folder]... [-n tableName] [-d depfile] -o out.cpp script.rc
//
// Errors are printed as "file(line): message" and end the run with status 1;
// the output file is then left untouched.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/rc/RcCompiler.h"

int main(int argc, char** argv) {
  rc::Options options;
  std::string output, input, depfile, tableName = "g_programResources";
  std::vector<std::string> filesRead;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> std::string {
      if (a.size() > strlen(flag)) return a.substr(strlen(flag));
      if (i + 1 >= argc) {
        fprintf(stderr, "kestrane_rc: %s needs a value\n", flag);
        exit(2);
      }
      return argv[++i];
    };
    if (a.rfind("-I", 0) == 0) options.includeDirs.push_back(value("-I"));
    else if (a.rfind("-o", 0) == 0) output = value("-o");
    else if (a.rfind("-n", 0) == 0) tableName = value("-n");
    else if (a.rfind("-d", 0) == 0) depfile = value("-d");
    else if (!a.empty() && a[0] == '-') {
      fprintf(stderr, "kestrane_rc: unknown option %s\n", a.c_str());
      return 2;
    } else input = a;
  }
  if (input.empty() || output.empty()) {
    fprintf(stderr, "usage: kestrane_rc [-I folder]... [-n tableName] [-d depfile] -o out.cpp script.rc\n");
    return 2;
  }
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    fprintf(stderr, "%s: cannot open\n", input.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  options.filesRead = &filesRead;
  std::vector<rc::Resource> resources;
  rc::Error error;
  if (!rc::Compile(input, text.str(), options, &resources, &error)) {
    fprintf(stderr, "%s\n", error.Format().c_str());
    return 1;
  }
  std::string cpp = rc::EmitCpp(resources, tableName, input.substr(input.find_last_of('/') + 1));
  // Written beside and renamed, so a failed write never leaves half a table.
  std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << cpp;
    if (!out.flush()) {
      fprintf(stderr, "%s: cannot write\n", temp.c_str());
      return 1;
    }
  }
  if (rename(temp.c_str(), output.c_str()) != 0) {
    fprintf(stderr, "%s: cannot write\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::ofstream dep(depfile, std::ios::trunc);
    dep << output << ":";
    for (const std::string& f : filesRead) dep << " " << f;
    dep << "\n";
  }
  return 0;
}
