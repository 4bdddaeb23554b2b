#pragma once
// Small string and list helpers the windows and reports share.
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace qw {

// Appends (without clearing) the parts of text cut at separator; a trailing
// separator does not make a last empty part, inner empty parts are kept, an
// empty text adds nothing.
void SplitString(QStringList& list, const QString& text, const QString& separator);
// Clears list and fills it with the parts of text cut at separator: a text
// without separator is one part, an empty text one empty part.
void SplitText(const QString& text, QChar separator, QStringList& list);
// Position of item among the parts of text (as SplitString cuts them),
// compared in capitals; -1 when absent.
int IndexInSplitList(const QString& text, const QString& item, const QString& separator);

// First position of an equal element (letter case counts); -1.
int IndexOfStrArray(const QStringList& array, const QString& text);
int IndexOfStr(const QStringList& array, const QString& text);
int IndexOfFloat(const QList<double>& array, double x);
// Appends and gives the new element's position.
int AppendStr(QStringList& array, const QString& text);
int AppendFloat(QList<double>& array, double x);

// Replaces the first occurrence of oldText, or with all every occurrence,
// searching again from the start after each replacement. Nothing for an empty
// text or when oldText equals newText.
QString ReplaceSubText(const QString& text, const QString& oldText, const QString& newText, bool all);
// text without the blanks and control characters (up to U+0020) at its
// ends. The full-width blank U+3000 is text, not padding: captions are
// indented with it ("　　流动资产"), and it stays where QString::trimmed()
// would drop it.
QString TrimBlanks(const QString& text);
// The whole number written with 1 to 9 digits 0-9 and nothing else (no
// sign, no blanks); -1 otherwise.
int DigitsValue(const QString& text);
// Position of the first entry that text begins with (an equal entry counts); -1.
int IndexOfPrefix(const QStringList& list, const QString& text);
// The first line whose part before the first tab equals key in capitals.
bool FindTabKeyLine(const QStringList& lines, const QString& key, int& position);
// A caption as the user reads it in a message: without its mnemonic's "&",
// a colon at its end or the blanks that only space out its characters
// ("帐    号:" is "帐号").
QString CaptionWords(const QString& text);

// name + "_" + the smallest number from 1 that no child of owner (the
// application object when none) is named.
QString UniqueComponentName(const QObject* owner, const QString& name);
// This computer's network name (at most 15 characters), empty when unknown;
// the environment variable QW_COMPUTER_NAME overrides it.
QString GetComputerNameText();
// The operating-system login name of the current user, empty when unknown.
QString GetLoginUserName();

} // namespace qw
