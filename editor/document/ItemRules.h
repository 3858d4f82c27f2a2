#pragma once

#include "TextEncoding.h"

#include <QString>

#include <optional>

namespace porukano {

// Whether a text, written as a line of its own, reads back as what it is
// meant to be. When it does not, problem says why in words for the player,
// and safeForm is the closest text that does (empty when there is none).
struct TextCheck
{
    bool ok = true;
    QString problem;
    QString safeForm;
};

// An item: any line the loader stores as an item, except the terminator.
TextCheck checkItemText(const QString &text);

// A title or suffix: the rest of a line behind "=" or "@"; only line breaks
// cannot be written.
TextCheck checkHeadingText(const QString &text);

// A comment line, written whole: empty, or ";" first.
TextCheck checkCommentLine(const QString &line);

// Whether the file's encoding holds every character of a text exactly; the
// safe form puts the look-alikes that it does hold (the wave dash of Linux
// input methods, say) in place of those it lacks.
TextCheck checkEncodable(const QString &text, TextEncoding encoding);

// An item as it will be written into a file of the given encoding (none
// while a new file has not chosen one): the item's rules, then the
// encoding's, so that both are told while typing.
TextCheck checkItemInFile(const QString &text, std::optional<TextEncoding> encoding);

} // namespace porukano
