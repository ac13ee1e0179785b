/*
 * Turns a voice-bank file into a folder of numbered preset files and words the outcome for the
 * user. The import runs in stages that must keep their order: decode, make all texts, prepare the
 * folder, write temporary files, then commit them. Failures before the commit stage can still be
 * undone; from there on, finished files stay. The result records how far the run got, and the
 * message is built from that result alone.
 */
#include "storage/SysexImport.h"

#include "engine/patch/KorvaParameters.h"
#include "platform/os/AtomicFile.h"
#include "storage/PresetPaths.h"
#include "storage/SysexBank.h"
#include "storage/Utf8Text.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

namespace storage
{

namespace
{
namespace fs = std::filesystem;

constexpr const char* kTitle = "Sysex Import";
constexpr const char* kDefaultFolderName = "Imported Bank";
constexpr std::size_t kMaxMessageBytes = 500;

// The characters no file name of the plug-in's may hold, on any system its users share presets with.
std::string ReplaceFileNameCharacters(std::string name)
{
  for (char& c : name)
  {
    const auto byte = static_cast<unsigned char>(c);
    // The control test must come first: strchr also matches the terminating zero, so a zero byte
    // is already caught before it.
    if (byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?\"<>|", c)) c = '_';
  }
  return name;
}

struct StagedVoice
{
  fs::path mTarget;
  std::string mText;
  os::StagedFile mFile;
};

// A new folder is told apart from an existing one so that a failed import removes only a folder it
// made itself.
enum class EFolder
{
  kMade,
  kExisting,
  kFailed
};

// A real folder only: a link or a file in its place is not written through.
EFolder PrepareBankFolder(const fs::path& presetsFolder, const fs::path& folder)
{
  std::error_code error;
  // The presets folder may itself be a link, since status follows links; symlink_status below does
  // not.
  if (!fs::is_directory(fs::status(presetsFolder, error))) return EFolder::kFailed;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (fs::is_directory(status)) return EFolder::kExisting;
  // A dangling link also counts as existing here and is refused.
  if (fs::exists(status)) return EFolder::kFailed;
  return fs::create_directory(folder, error) && !error ? EFolder::kMade : EFolder::kFailed;
}

bool IsDirectory(const fs::path& path)
{
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}
} // namespace

std::string ImportFolderName(const std::string& bankPath)
{
  // With separators replaced and leading dots dropped, the result is a single path component:
  // "x/..Bank.syx" gives "Bank".
  std::string name = ReplaceFileNameCharacters(ValidUtf8(PathStem(bankPath)));
  const size_t firstKept = name.find_first_not_of('.');
  name = firstKept == std::string::npos ? std::string() : name.substr(firstKept);
  return name.empty() ? kDefaultFolderName : name;
}

std::string MakeImportFolderPath(const std::string& presetsFolder, const std::string& bankPath)
{
  return (fs::path(presetsFolder) / ImportFolderName(bankPath)).string();
}

std::string ImportedVoiceFileStem(const std::string& storedName)
{
  return ReplaceFileNameCharacters(ImportedVoicePresetName(storedName));
}

std::string ImportedVoiceFileName(int number, const std::string& stem)
{
  char prefix[16];
  // 7 gives "07 " and 100 gives "100 ", which the cut to three characters turns into "100", so
  // voice 100 has no space before its stem.
  std::snprintf(prefix, sizeof prefix, "%02d ", number);
  return std::string(prefix).substr(0, 3) + stem + ".preset";
}

SysexImportResult ImportSysexBankFile(const fs::path& presetsFolder, const std::string& bankPath)
{
  SysexImportResult result;
  try
  {
    const SysexImportTables tables;
    std::vector<ImportedVoice> voices;
    ParseSysexBank(tables, voices, bankPath);
    // The result still holds its initial kNotABank here.
    if (voices.empty()) return result;

    result.mFolderName = ImportFolderName(bankPath);
    result.mFolder = presetsFolder / result.mFolderName;
    // Set ahead of the work, so an early return or an exception from here on reports a failed
    // write unless a later line says otherwise.
    result.mOutcome = SysexImportResult::EOutcome::kWriteFailed;

    // Every text is made before anything is written.
    std::vector<StagedVoice> staged(voices.size());
    for (size_t n = 0; n < voices.size(); ++n)
    {
      ImportedVoice voice = voices[n];
      // The same cleaned name goes into the preset's text and its file name. The number in front
      // keeps voices with equal names in separate files.
      voice.mName = ImportedVoiceFileStem(voice.mName);
      std::optional<std::string> text = ImportedVoiceToPresetJson(voice, kNumParams);
      if (!text) return result;
      staged[n].mTarget = result.mFolder / ImportedVoiceFileName(static_cast<int>(n + 1), voice.mName);
      staged[n].mText = std::move(*text);
    }

    const EFolder folder = PrepareBankFolder(presetsFolder, result.mFolder);
    if (folder == EFolder::kFailed)
    {
      result.mOutcome = SysexImportResult::EOutcome::kNoFolder;
      return result;
    }
    bool allStaged = true;
    // A directory in a target's place is treated as a failed write, while nothing has been
    // replaced yet.
    for (StagedVoice& voice : staged)
      if (IsDirectory(voice.mTarget) || !voice.mFile.Write(voice.mTarget, voice.mText))
      {
        allStaged = false;
        break;
      }
    if (!allStaged)
    {
      // Temporary files go before the folder, because a file left inside would keep it from being
      // removed.
      for (StagedVoice& voice : staged)
        voice.mFile.Discard();
      std::error_code ignored;
      if (folder == EFolder::kMade) fs::remove(result.mFolder, ignored); // only while it is empty
      return result;
    }
    // A failed commit does not stop the loop: with 31 of 32 committed, those 31 stay and the
    // outcome remains kWriteFailed.
    for (StagedVoice& voice : staged)
      if (voice.mFile.Commit()) ++result.mFilesWritten;
    if (result.mFilesWritten == static_cast<int>(staged.size()))
      result.mOutcome = SysexImportResult::EOutcome::kImported;
  }
  catch (...)
  {
    // The staged files remove themselves; what was committed stays whole. The outcome is not kImported.
  }
  return result;
}

UserMessage SysexImportMessage(const SysexImportResult& result)
{
  UserMessage message;
  message.mTitle = kTitle;
  switch (result.mOutcome)
  {
  case SysexImportResult::EOutcome::kImported:
    message.mKind = UserMessage::kInformation;
    message.mText = "The sysex file has been imported.\nThe imported presets can be found in the '" +
                    result.mFolderName + "' folder in the preset browser.";
    // The folder name comes from the user's file and may be long, so the finished text is cut,
    // never inside a character.
    message.mText = std::string(CutAtCharBoundary(message.mText, kMaxMessageBytes));
    break;
  case SysexImportResult::EOutcome::kNotABank:
    message.mKind = UserMessage::kError;
    message.mText = "The sysex file format was not recognized.\nPlease provide a DX21, DX100, V50 or TX81z "
                    "compatible sysex bank file.";
    break;
  // Both failures share one text, as the user's remedy is the same.
  case SysexImportResult::EOutcome::kNoFolder:
  case SysexImportResult::EOutcome::kWriteFailed:
    message.mKind = UserMessage::kError;
    message.mText = "The imported presets could not be written.\nPlease check that the folder '" +
                    result.mFolderName + "' in the preset folder can be written.";
    message.mText = std::string(CutAtCharBoundary(message.mText, kMaxMessageBytes));
    break;
  }
  return message;
}

} // namespace storage
