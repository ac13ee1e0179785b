#pragma once

// The icon font's glyphs the editor's buttons show, as UTF-8.
inline constexpr const char* kSaveGlyph = "\xEF\x83\x87"; // U+F0C7, a floppy disk
inline constexpr const char* kCogGlyph = "\xEF\x80\x93";  // U+F013
inline constexpr const char* kPrevGlyph = "\xEF\x83\x99"; // U+F0D9
inline constexpr const char* kNextGlyph = "\xEF\x83\x9A"; // U+F0DA
