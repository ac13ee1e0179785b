#pragma once

// The editor's sizes in editor pixels at scale 1. The layout uses no other width or height; the
// displayed size is this size times the chosen scale.
inline constexpr int kEditorWidth = 1011;
inline constexpr int kEditorHeightWithKeyboard = 718;
// The keyboard strip is the band from y = 631 to 718; without it the editor is cut off there.
inline constexpr int kEditorHeightWithoutKeyboard = 631;
inline constexpr int kEditorFPS = 60;
inline constexpr float kEditorInitialScale = 1.0f;

// Limits kept by the editor delegate: a third and three times the full size (a third rounded down).
inline constexpr int kEditorMinWidth = kEditorWidth / 3;
inline constexpr int kEditorMaxWidth = kEditorWidth * 3;
inline constexpr int kEditorMinHeight = kEditorHeightWithKeyboard / 3;
inline constexpr int kEditorMaxHeight = kEditorHeightWithKeyboard * 3;

inline constexpr float kEditorMinUserScale = 0.8f;
inline constexpr float kEditorMaxUserScale = 2.0f;
