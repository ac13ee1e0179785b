#pragma once

#include <string>

namespace storage
{

// The stem of a chosen path: a trailing extension cut (from the last "." after the last slash), then
// what follows the last slash. A backslash is part of a file name here.
std::string PathStem(const std::string& path);

// The name of the folder that holds the file at path: the path cut at its last slash, then what
// follows the last slash of the rest.
std::string FolderNameOfPath(const std::string& path);

// The path with ".extension" appended unless it already ends so (extension without the dot). The
// desktop's choosers return the name as typed; without its extension a file is never listed.
std::string WithFileExtension(const std::string& path, const std::string& extension);

// A name fit to propose as a file name in a save dialog: only its last path component, no
// leading dots, no control characters, valid UTF-8; "Preset" when nothing is left.
std::string SafeFileName(const std::string& name);

} // namespace storage
