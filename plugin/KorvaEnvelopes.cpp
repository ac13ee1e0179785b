// The plug-in class's side of the envelopes: the main thread's copies that the editors edit, the
// hand-over of every change to the engine, envelope files, the six envelope menus and their actions.
#include <algorithm>

#include "controls/IVMultistageEnvelopeControl.h"
#include "editor/EditorTags.h"
#include "editor/EnvelopeCopyItems.h"
#include "plugin/Korva.h"
#include "storage/EnvelopeFile.h"
#include "storage/PresetPaths.h"
#include "storage/UserMessage.h"
#include "storage/Utf8Text.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IPopupMenu.h"

using namespace iplug::igraphics;

namespace
{
// Each change, whether drawn, copied or loaded, lands in mEditEnvelopes first and then goes
// through EnvelopeEdited, which refreshes the descriptor in mEnvelopes and posts the stages to the
// engine. Copying and loading afterwards refit the editors concerned, or drop their kept views
// when no editor is there. Menu choices come back as tags, and a file item is resolved by its
// index through mEnvelopeMenuFiles, so items and paths must be built together.
constexpr int kNumEnvelopes = PatchModel::kNumEnvelopes;
constexpr std::array<int, kNumEnvelopes> kEnvelopeTags = {kCtrlTagEnvOpA, kCtrlTagEnvOpB,  kCtrlTagEnvOpC,
                                                          kCtrlTagEnvOpD, kCtrlTagEnvMod1, kCtrlTagEnvMod2};

// Comes before every cast of an outside index to size_t here: -1 would turn into a huge array
// index.
bool IsEnvelope(int k)
{
  return k >= 0 && k < kNumEnvelopes;
}
} // namespace

// Does not check k, so callers pass a valid index, and they change mEditEnvelopes[k] before
// calling, since both the descriptor and the engine's copy are taken from it.
void Korva::EnvelopeEdited(int k)
{
  const EnvelopeStages& edited = mEditEnvelopes[static_cast<size_t>(k)];
  mEnvelopes[static_cast<size_t>(k)] = edited.ToDesc();
  mDSP->PostEnvelope(k, edited);
}

// Null covers a closed editor, an index outside 0..5 and a tag without an envelope control, so
// callers need just one test.
IVMultistageEnvelopeControl* Korva::EnvelopeEditor(int k) const
{
  IGraphics* g = GetUI();
  if (!g || !IsEnvelope(k)) return nullptr;
  return dynamic_cast<IVMultistageEnvelopeControl*>(
      g->GetControlWithTag(kEnvelopeTags[static_cast<size_t>(k)]));
}

void Korva::RefreshEnvelopeEditors(std::span<const int> indexes)
{
  for (const int k : indexes)
  {
    if (IVMultistageEnvelopeControl* editor = EnvelopeEditor(k))
      editor->RebuildAndFit();
    else if (IsEnvelope(k))
      mEnvelopeViews[static_cast<size_t>(k)].reset(); // the next editor fits the new envelope
  }
}

// With source 0 and targets {0, 1, 7} only envelope 1 changes: 0 is the source itself and 7 is out
// of range. The source is checked before the batch opens, so each BeginChangeBatch meets its
// EndChangeBatch.
void Korva::CopyEnvelope(int source, std::span<const int> targets)
{
  if (!IsEnvelope(source)) return;
  std::vector<int> copied;
  mDSP->BeginChangeBatch();
  for (const int target : targets)
  {
    if (!IsEnvelope(target) || target == source) continue;
    EnvelopeStages& to = mEditEnvelopes[static_cast<size_t>(target)];
    // The assignment below also brings the source's sample rate, so the target's own is kept here
    // and set again before the envelope is posted.
    const float rate = to.mSampleRate;
    to = mEditEnvelopes[static_cast<size_t>(source)]; // stages by value: nothing is shared
    to.SetSampleRate(rate);
    EnvelopeEdited(target);
    copied.push_back(target);
  }
  mDSP->EndChangeBatch();
  RefreshEnvelopeEditors(copied);
}

// The stages are built aside at the target's sample rate, and the edited envelope is overwritten
// only once that succeeded. An unreadable file and a description that yields no stages end in the
// same message.
bool Korva::LoadEnvelopeFile(const std::filesystem::path& path, int k)
{
  if (!IsEnvelope(k)) return false;
  const std::optional<storage::EnvelopeFileData> data = storage::ReadEnvelopeFile(path);
  EnvelopeStages& target = mEditEnvelopes[static_cast<size_t>(k)];
  std::optional<EnvelopeStages> stages;
  if (data) stages = EnvelopeStages::BuildFromDesc(data->mEnvelope, target.mSampleRate);
  if (!stages)
  {
    ReportEnvelopeError(
        "The envelope file could not be loaded.\nIt is missing, damaged or not an envelope file: " +
        path.filename().string());
    return false;
  }
  target = *stages;
  EnvelopeEdited(k);
  const int refreshed[] = {k};
  RefreshEnvelopeEditors(refreshed);
  return true;
}

// True means that the chooser was asked, not that a file was written: a cancelled dialog also
// gives true, and the result of the write is dropped in the callback.
bool Korva::SaveEnvelopeAs(int k)
{
  if (!GetUI() || !IsEnvelope(k)) return false;
  AskSavePath(storage::kEnvelopeFileExtension, mEnvelopesFolder, "", "",
              [this, k](const std::string& path) { SaveEnvelopeToPath(k, path); });
  return true;
}

bool Korva::SaveEnvelopeToPath(int k, const std::string& path)
{
  if (!IsEnvelope(k) || path.empty()) return false;
  storage::EnvelopeFileData data;
  data.mName = storage::PathStem(path);
  data.mEnvelope = mEditEnvelopes[static_cast<size_t>(k)].ToDesc();
  if (!storage::WriteEnvelopeFile(path, data))
  {
    ReportEnvelopeError("The envelope file could not be saved:\n" + path);
    return false;
  }
  // The submenus are refilled in place, so the pointers held by their roots stay valid. Before the
  // first editor opening the entries are null and are skipped.
  for (int menu = 0; menu < kNumEnvelopes; ++menu)
    if (IPopupMenu* m = mEnvelopeMenus[static_cast<size_t>(menu)])
      BuildEnvelopeMenu(*m, EnvelopeMenuTags::Save(menu), EnvelopeMenuTags::Load(menu));
  return true;
}

void Korva::BuildEnvelopeMenu(IPopupMenu& menu, int saveTag, int loadTag)
{
  menu.Clear(false);
  menu.AddItem("Save current Envelope...", saveTag);
  menu.AddSeparator();
  // Texts can repeat ("x envelope" and "x.envelope" both show "x"): each item keeps its file.
  std::vector<std::filesystem::path>& files = mEnvelopeMenuFiles[&menu];
  // Empty paths stand for the save item and the separator, so a file's position in this list
  // equals its item index: the first file is at 2 in both. Anything added to the menu needs an
  // entry here too.
  files.assign(static_cast<size_t>(menu.NItems()), {});
  for (storage::EnvelopeFileEntry& entry : storage::ListEnvelopeFiles(mEnvelopesFolder))
  {
    menu.AddItem(entry.mText.c_str(), loadTag);
    files.push_back(std::move(entry.mPath));
  }
}

// The pointer leads into the list that BuildEnvelopeMenu refills, so use it before the next
// rebuild.
const std::filesystem::path* Korva::EnvelopeMenuFile(const IPopupMenu& menu, int itemIndex) const
{
  const auto found = mEnvelopeMenuFiles.find(&menu);
  if (found == mEnvelopeMenuFiles.end() || itemIndex < 0 ||
      itemIndex >= static_cast<int>(found->second.size()))
    return nullptr;
  const std::filesystem::path& path = found->second[static_cast<size_t>(itemIndex)];
  return path.empty() ? nullptr : &path;
}

void Korva::OnEnvelopePresetsMenu(IPopupMenu* menu)
{
  const IPopupMenu::Item* item = menu ? menu->GetChosenItem() : nullptr;
  if (!item) return;
  const int tag = item->GetTag();
  if (const std::optional<EnvelopeCopyItem> copy = EnvelopeCopyItemOfTag(tag))
  {
    CopyEnvelope(copy->mSource, copy->mTargets);
    return;
  }
  // The tag names the envelope and the kind of action; all file items of one menu share a load
  // tag, so the chosen index has to tell which file is meant.
  const int save = tag - EnvelopeMenuTags::kSaveTagBase;
  const int load = tag - EnvelopeMenuTags::kLoadTagBase;
  if (save >= 0 && save < kNumEnvelopes)
    SaveEnvelopeAs(save);
  else if (load >= 0 && load < kNumEnvelopes)
  {
    if (const std::filesystem::path* file = EnvelopeMenuFile(*menu, menu->GetChosenItemIdx()))
      LoadEnvelopeFile(*file, load);
    else
      ReportEnvelopeError(std::string("The envelope file could not be loaded.\nThere is no envelope named ") +
                          item->GetText() + ".");
  }
}

IPopupMenu* Korva::GetEnvelopeMenu(int k) const
{
  return IsEnvelope(k) ? mEnvelopeMenus[static_cast<size_t>(k)] : nullptr;
}

IPopupMenu* Korva::GetEnvelopeRootMenu(int k) const
{
  return IsEnvelope(k) ? mEnvelopeRootMenus[static_cast<size_t>(k)].get() : nullptr;
}

// The text is kept before it is shown, so it can be read even with the editor closed, when no
// message appears.
void Korva::ReportEnvelopeError(const std::string& message)
{
  mLastEnvelopeError = message;
  ShowMessage({storage::UserMessage::kError, "Envelope", storage::ValidUtf8(message)});
}

// Gives the live element, not a copy: whoever edits through it must report the change with
// OnEnvelopeEdited, or the descriptor and the engine keep the old shape.
EnvelopeStages* Korva::EditedEnvelope(int k)
{
  return IsEnvelope(k) ? &mEditEnvelopes[static_cast<size_t>(k)] : nullptr;
}

void Korva::BuildEnvelopeMenus()
{
  // A root menu per envelope with its "Envelope Presets" submenu and the copy items; the submenu
  // takes the root's function when it is added.
  for (int k = 0; k < kNumEnvelopes; ++k)
  {
    auto root = std::make_unique<IPopupMenu>();
    // Has to be set before the submenu is added below, or the submenu would have no function to
    // take over.
    root->SetFunction([this](IPopupMenu* menu) { OnEnvelopePresetsMenu(menu); });
    auto* presets = new IPopupMenu();
    BuildEnvelopeMenu(*presets, EnvelopeMenuTags::Save(k), EnvelopeMenuTags::Load(k));
    root->AddItem("Envelope Presets", presets);
    root->AddSeparator();
    // One separator between the single copies and the copies to all.
    bool copiesToAll = false;
    for (const EnvelopeCopyItem& item : EnvelopeCopyItemsOf(k))
    {
      // Relies on the single copies being listed first; the flag then stays set, so further items
      // with several targets add no second separator.
      if (item.mTargets.size() > 1 && !copiesToAll) root->AddSeparator();
      copiesToAll = copiesToAll || item.mTargets.size() > 1;
      root->AddItem(item.mText.c_str(), item.mTag);
    }
    mEnvelopeMenus[static_cast<size_t>(k)] = presets;
    mEnvelopeRootMenus[static_cast<size_t>(k)] = std::move(root);
  }
}

void Korva::ShowEnvelopeViews()
{
  for (int k = 0; k < kNumEnvelopes; ++k)
  {
    IVMultistageEnvelopeControl* editor = EnvelopeEditor(k);
    if (!editor) continue;
    const std::optional<EnvelopeEditorView>& view = mEnvelopeViews[static_cast<size_t>(k)];
    if (mEnvelopesZoomed && view)
      editor->SetView(*view);
    else
      editor->RebuildAndFit();
  }
  // Set after the loop, so that the whole first layout fits its envelopes. Later a view that was
  // reset while no editor was open still leads to a fit.
  mEnvelopesZoomed = true;
}

// Must run while the controls still exist, as it reads the view from each one; an envelope without
// a control keeps its earlier view.
void Korva::KeepEnvelopeViews()
{
  for (int k = 0; k < kNumEnvelopes; ++k)
    if (const IVMultistageEnvelopeControl* editor = EnvelopeEditor(k))
      mEnvelopeViews[static_cast<size_t>(k)] = editor->GetView();
}
