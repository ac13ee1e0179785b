/*
 * Edits a string the overlay holds itself and draws it with a caret at its end. Commit and cancel
 * are only reported: the string keeps its edits either way, so the caller decides whether to use
 * it.
 */
#include "toolkit/TextEntryOverlay.h"

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

TextEntryOverlay::TextEntryOverlay(const IRECT& bounds, const IText& style, std::string initial)
    : mBounds(bounds), mStyle(style), mString(std::move(initial))
{
}

TextEntryOverlay::EKeyResult TextEntryOverlay::OnKeyDown(const IKeyPress& key)
{
  switch (key.mKey)
  {
  case IKeyPress::kEnter:
    return EKeyResult::kCommit;
  case IKeyPress::kEscape:
    return EKeyResult::kCancel;
  case IKeyPress::kBackspace:
    // Whole UTF-8 characters: drop continuation bytes, then the lead byte.
    while (!mString.empty() && (static_cast<unsigned char>(mString.back()) & 0xC0) == 0x80)
      mString.pop_back();
    // For "é", bytes C3 A9, the loop removed A9 and this removes C3. The string is tested again
    // because the loop may have emptied it.
    if (!mString.empty()) mString.pop_back();
    return EKeyResult::kHandled;
  default:
    break;
  }
  // Control characters are dropped. Without the cast, bytes of multi-byte characters would be
  // negative where char is signed and be dropped too.
  for (char c : key.mUtf8)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) mString.push_back(c);
  return EKeyResult::kHandled;
}

void TextEntryOverlay::Draw(IGraphics& g) const
{
  g.FillRect(mStyle.mTextEntryBGColor, mBounds);
  g.DrawRect(mStyle.mTextEntryFGColor, mBounds);
  // Aligned to the near side whatever the style says, because the caret is placed at the left edge
  // plus the text's width.
  const IText text = mStyle.WithFGColor(mStyle.mTextEntryFGColor).WithAlign(EAlign::Near);
  const IRECT inner = mBounds.GetPadded(-2.f);
  g.DrawText(text, mString.c_str(), inner);
  IRECT measured = inner;
  const float w = g.MeasureText(text, mString.c_str(), measured);
  const float caretX = inner.L + w + 1.f;
  g.DrawLine(mStyle.mTextEntryFGColor, caretX, inner.T + 2.f, caretX, inner.B - 2.f);
}

} // namespace iplug::igraphics
