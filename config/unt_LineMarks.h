#pragma once
// The run marks of an editor's lines as QScintilla shows them: a glyph in the gutter
// (unt_GutterGlyphs), the line's background and the colour of its text. The document
// windows and the settings dialog's preview draw them through these functions alike.

#include "unt_Appearance.h"

class QsciScintilla;

// What a line shows, by the glyph table of the gutter.
enum TLineKind { lkNone, lkActive, lkActiveStop, lkCommand, lkStop, lkInvalidStop };

// The markers of the glyphs an editor's glyph margin shows (the grey disc is never shown).
int LineGlyphMarkerMask();

// Defines the glyph and background markers and the text colour indicators in `editor`.
// Call after the lexer is set, which would reset them.
void DefineLineMarks(QsciScintilla *editor);
// The six line colours.
void SetLineMarkColors(QsciScintilla *editor, const TLineColors &colors);
// Removes every mark of line `line` (from 1), or of every line when `line` is 0.
void ClearLineMarks(QsciScintilla *editor, int line = 0);
// Adds the glyph of `kind` to line `line` (from 1) and, for the current and stop lines,
// their background and text colour. Lines outside the text are left alone.
void AddLineMark(QsciScintilla *editor, int line, TLineKind kind);
