// Texts of the MCI error numbers (mciGetErrorString), in this layer's words.
#include <cstring>

#include "platform/win32/media/media.h"

namespace {

// Pairs an error number with a string literal, which lives as long as the program, so nothing here
// is ever freed.
struct ErrorText {
  MCIERROR error;
  const char* text;
};

// The lookup scans from the top and takes the first match, so rows may stand in any order but a
// second row for the same number would never be reached. Zero has a row too, so success yields a
// text rather than a failure. The texts are plain ASCII, which lets the lookup cut them at any
// byte without splitting a character.
const ErrorText kTexts[] = {
    {0, "The command completed."},
    {MCIERR_INVALID_DEVICE_ID, "The device id is not that of an open device."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "The command holds a word the device does not know."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The command is not one the media system knows."},
    {MCIERR_HARDWARE, "The media device reported a fault."},
    {MCIERR_INVALID_DEVICE_NAME, "No device of that name is open or known to the media system."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for the command."},
    {MCIERR_DEVICE_OPEN, "That device is already open; use an alias to open it again."},
    {MCIERR_CANNOT_LOAD_DRIVER, "The movie player could not be started."},
    {MCIERR_MISSING_COMMAND_STRING, "The command is empty."},
    {MCIERR_PARAM_OVERFLOW, "The answer does not fit in the buffer given, or the command is too long."},
    {MCIERR_MISSING_STRING_ARGUMENT, "A word of the command needs a text after it."},
    {MCIERR_BAD_INTEGER, "A number in the command is not valid."},
    {MCIERR_PARSER_INTERNAL, "The command could not be read."},
    {MCIERR_DRIVER_INTERNAL, "The movie player failed."},
    {MCIERR_MISSING_PARAMETER, "The command lacks a required part."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot carry out this command."},
    {MCIERR_FILE_NOT_FOUND, "The media file cannot be found."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready."},
    {MCIERR_INTERNAL, "The media system failed."},
    {MCIERR_DRIVER, "The movie player reported an error."},
    {MCIERR_CANNOT_USE_ALL, "This command cannot name \"all\" as its device."},
    {MCIERR_MULTIPLE, "Several devices reported errors."},
    {MCIERR_EXTENSION_NOT_FOUND, "The device type cannot be told from the file name; give a type."},
    {MCIERR_OUTOFRANGE, "A position in the command lies outside the media."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "Words of the command cannot be used together."},
    {MCIERR_FILE_NOT_SAVED, "The file was not saved."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "The device type is needed."},
    {MCIERR_DEVICE_LOCKED, "The device is in use."},
    {MCIERR_DUPLICATE_ALIAS, "That alias is already in use by this program."},
    {MCIERR_BAD_CONSTANT, "A word of the command has a value the device does not know."},
    {MCIERR_MUST_USE_SHAREABLE, "The device is in use and cannot be shared."},
    {MCIERR_MISSING_DEVICE_NAME, "The command names no device."},
    {MCIERR_BAD_TIME_FORMAT, "The device only measures time in milliseconds."},
    {MCIERR_NO_CLOSING_QUOTE, "A quotation mark in the command is not closed."},
    {MCIERR_DUPLICATE_FLAGS, "A word appears twice in the command."},
    {MCIERR_INVALID_FILE, "The media file cannot be played: it is damaged or of an unknown kind."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command came without its parameters."},
    {MCIERR_NEW_REQUIRES_ALIAS, "A new device needs an alias."},
    {MCIERR_NONAPPLICABLE_FUNCTION, "The command does not apply to this device."},
    {MCIERR_FILENAME_REQUIRED, "The device needs a file name."},
    {MCIERR_EXTRA_CHARACTERS, "The command ends with words that do not belong to it."},
    {MCIERR_DEVICE_NOT_INSTALLED, "The device is not installed."},
};

}  // namespace

// Copies the text for the number into the caller's buffer, cut to fit and zero-terminated. TRUE
// means the number has a row in kTexts, even when the text was cut; the caller is not told of the
// cut.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT length) {
  // A zero length has to be turned away before the write to text[0] and before length - 1, which
  // is unsigned and would wrap to a huge value.
  if (text == nullptr || length == 0) return FALSE;
  // Emptied before the search, so an unknown number leaves a valid empty string instead of the
  // buffer's old contents.
  text[0] = '\0';
  for (const ErrorText& e : kTexts) {
    if (e.error != error) continue;
    const size_t n = std::strlen(e.text);
    // One byte is held back for the zero. The 22 characters of "The command completed." fit whole
    // in a length of 23; a length of 10 gives copy = 9 and "The comma", and a length of 1 gives an
    // empty string, still with TRUE.
    const size_t copy = n < length - 1 ? n : length - 1;
    std::memcpy(text, e.text, copy);
    // memcpy brought no terminator along; copy is at most length - 1, so this write stays inside
    // the buffer.
    text[copy] = '\0';
    return TRUE;
  }
  return FALSE;
}
