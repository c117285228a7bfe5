// Public interface of the linguistic engine: spelling verification and
// suggestions, definitions and thesaurus meanings over the course CD's data.
//
// The engine is a set of plain functions over one global state, used from
// the user-interface thread only. Every function returns 0 on success or the
// newest code of the engine's error ring (a small positive number, see
// EngineErrors below); GetEngineError gives older entries. Texts passed in
// and out are in the Windows character set; all buffers handed out belong to
// the engine and stay valid until the next call of the same family.
#pragma once

// Error codes kept in the ring (code byte; a facility letter tells the module).
enum EngineErrors {
  ENGINE_NO_ERROR = ',',
  ENGERR_ALLOC = 49,
  ENGERR_ALLOC_BLOCK = 50,
  ENGERR_OPEN = 51,
  ENGERR_CLOSE = 52,
  ENGERR_READ = 53,
  ENGERR_READ_BLOCK = 54,
  ENGERR_SEEK = 55,
  ENGERR_WRITE = 56,
  ENGERR_SIZE = 57,
  ENGERR_FORMAT = 97,
  ENGERR_HEADER = 98,
  ENGERR_UNUSABLE = 100,
  ENGERR_FULL = 101,
  ENGERR_NOT_OPEN = 102,
  ENGERR_LANGUAGE = 103,
  ENGERR_EMPTY = 104,
  ENGERR_TOO_LONG = 105,
  ENGERR_FORBIDDEN = 106,
  ENGERR_ARGUMENT = 107,
  ENGERR_RANGE = 108,
  ENGERR_STATE = 109,
};

enum { ENGLISH_LANGUAGE = 1, ENGINE_LANGUAGE_COUNT = 17 };

// Start-up, shut-down and the error ring.
int InitLinguisticEngine();
int ExitLinguisticEngine();
void ClearEngineError();
void RaiseEngineError(int code, char facility);
int GetEngineError(int olderBy);
char GetEngineErrorFacility(int olderBy);

// Character set and paths.
void MapToEngineCharset(char* destination, const char* source, int count);
void MapToAnsiCharset(char* text);
int BuildEnginePath(char* destination, const char* part1, const char* part2, const char* part3,
                    const char* part4);
const char* GetLanguageCode(int language);

// Languages: reference-counted opening with the language's phonetic environment.
int OpenLanguage(int language, const char* folder);
int CloseLanguage(int language);
int MakeLanguageCurrent(int language);
int IsCaseClassCompatible(int inputClass, int entryClass);

// Spelling.
int OpenSpellingSession(int language, const char* lexiconName, const char* wordListSuffix,
                        const char* folder);
int CloseSpellingSession();
int VerifySpelling(const char* word, int length, int* found);
int SuggestSpellings(const char* word, int length, char*** list);

// Definitions.
int OpenDefinitionFile(const char* fileName, const char* folder);
int CloseDefinitionFile();
int LookUpDefinitionWord(const char* word, int length, int* count);
int GetDefinitionSense(int line, char*** runs, int** counts, char** kinds);
int SetDefinitionFormat(char separator, char marker, int width, int indent);

// Thesaurus.
int OpenThesaurusFile(int language, const char* fileName, const char* folder);
int CloseThesaurusFile();
int LookUpThesaurusWord(const char* word, int length, int* found);
int GetNextThesaurusMeaning(char** head, char** lists[5]);
int SuggestThesaurusWords(const char* word, int length, char*** list);
