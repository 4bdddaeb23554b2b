#pragma once
// Masked edits take what is typed where they show it. A click puts the
// caret before the first place not typed yet at or before the click
// (MaskTypingPlace): left alone it stood where the pointer was, after
// the last place of an empty edit, and every key typed there was refused
// until Home was pressed. The keys given to an edit by the program or by its
// window becoming active bring the caret back so too: a text put in (or
// taken away) leaves it after the last place. Tab into an edit keeps Qt's
// own place, its first place.
class QApplication;

namespace qw {

// For every edit given a mask by SetEditMask, from now on.
void PlaceMaskCaretForTyping(QApplication* app);

} // namespace qw
