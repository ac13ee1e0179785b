#pragma once

#include "storage/UserMessage.h"

#include <filesystem>
#include <string>

namespace storage
{

// The outcome of importing one bank file.
struct SysexImportResult
{
  enum class EOutcome
  {
    kImported,    // every voice written
    kNotABank,    // unreadable, or not a bank: nothing written
    kNoFolder,    // the presets folder is missing or the bank folder cannot be made: nothing written
    kWriteFailed, // a voice file could not be written
  };
  EOutcome mOutcome = EOutcome::kNotABank;
  std::string mFolderName;       // the bank folder's name
  std::filesystem::path mFolder; // the bank folder
  int mFilesWritten = 0;
};

// The bank folder's name: the bank file's name without folder and extension, with the characters
// a file name cannot hold (as in voice names) and bytes that are no UTF-8 as "_", without leading
// dots; "Imported Bank" when nothing is left. So the folder always lies directly in the presets folder.
std::string ImportFolderName(const std::string& bankPath);
// The presets folder joined with the bank folder's name, as UTF-8 text.
std::string MakeImportFolderPath(const std::string& presetsFolder, const std::string& bankPath);
// A voice's preset name (trailing white space removed) with slash, backslash, colon, asterisk,
// question mark, double quote, less-than, greater-than, vertical bar, control characters and bytes
// of 0x80 and above as "_".
std::string ImportedVoiceFileStem(const std::string& storedName);
// The file name of the voice numbered n from 1: "%02d " cut to three characters, the stem, ".preset".
std::string ImportedVoiceFileName(int number, const std::string& stem);

// Decodes the bank file and writes one preset file per voice into the bank folder below the presets
// folder, made (one level) when it is missing. Files of the same names are replaced, others in the
// folder stay. Every voice is written to a temporary file first; only when all of them are written
// do they replace the targets, so a failed write leaves the folder as it was (and removes a folder
// the import made). Main thread; never throws.
SysexImportResult ImportSysexBankFile(const std::filesystem::path& presetsFolder,
                                      const std::string& bankPath);

// The message box's title, text and icon for the outcome.
UserMessage SysexImportMessage(const SysexImportResult& result);

} // namespace storage
