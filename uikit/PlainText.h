#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace porukano {

// Text from a data file, a help file or a path is shown as written. Where Qt
// gives a character a meaning of its own, these keep it literal.

// A window title shows "[*]" as a modified-marker; doubling it keeps the
// text as written.
QString literalWindowTitle(const QString &title);

// A menu caption or a label with a buddy shows "&" as an access key;
// doubling it keeps the text.
QString literalMenuText(const QString &text);

// Text from a data file or a path, shown on one line: a tab shows as →, a
// line break as ↵, and every other control character, like the bidirectional
// controls (which could turn the rest of a caption around), as the
// replacement character.
QString visibleText(QStringView text);

// A label that shows its text as text, never as rich text, whatever the
// text holds.
QLabel *plainLabel(const QString &text, QWidget *parent);

} // namespace porukano
