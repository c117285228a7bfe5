// Private to the compiler: tokens, the preprocessor that produces them, the
// error it throws and the Windows-1252 text helpers shared by the parser
// and the layout builders.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/rc/RcCompiler.h"

namespace rc {

// Thrown inside the compiler; Compile turns it into an Error.
struct CompileError {
  std::string file;
  int line;
  std::string message;
};

enum class Tok { Ident, Number, String, Punct, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;        // an identifier, punctuation, or a number as written
  std::u16string wide;     // a string's characters
  uint32_t number = 0;
  bool longSuffix = false;  // 123L
  std::shared_ptr<const std::string> file;
  int line = 0;
};

// Runs the preprocessor over a script and answers its tokens (macros
// expanded; names left for the parser to resolve), ending with one End.
class Preprocessor {
 public:
  explicit Preprocessor(const Options& options);
  std::vector<Token> Run(const std::string& path, const std::string& text);
  // Reads a file named in the script relative to the naming file's folder,
  // then the include folders; throws when it is not found.
  std::string ReadRelative(const Token& at, const std::string& name, std::string* foundPath);

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
  };
  struct Cond {
    bool active;     // this branch is being read
    bool taken;      // some branch of the group has been read
    bool parentActive;
  };

  void ProcessFile(const std::string& path, const std::string& text, int depth);
  void Directive(const std::shared_ptr<const std::string>& file, int line, const std::string& body,
                 std::vector<Cond>* conds, int depth);
  void EmitExpanded(const Token& t, int depth, std::vector<Token>* out);
  bool EvalCondition(const std::shared_ptr<const std::string>& file, int line, const std::string& expr);
  bool FindFile(const std::string& fromFile, const std::string& name, bool angled, std::string* path,
                std::string* contents);

  const Options& options_;
  std::map<std::string, Macro> macros_;
  std::set<std::string> expanding_;
  std::vector<Token> out_;
  size_t totalTokens_ = 0;
};

// Splits a line of text into tokens (no directives). Strings are decoded;
// a bad token throws.
void Tokenize(const std::shared_ptr<const std::string>& file, int line, const std::string& text,
              std::vector<Token>* out);

// Windows-1252 byte to Unicode and back ('?' when the character has no byte).
char16_t Win1252ToUnicode(unsigned char c);
unsigned char UnicodeToWin1252(char16_t c);

[[noreturn]] void Fail(const Token& at, const std::string& message);
[[noreturn]] void FailAt(const std::shared_ptr<const std::string>& file, int line, const std::string& message);

}  // namespace rc
