#pragma once

#include "DocumentEdit.h"

#include <QString>

namespace porukano {

// The edits of a section other than of its items: its title, suffix and
// marker, its comments, and the section itself. Sections and comments are
// counted from 0.
namespace DocumentEdits {

// Empty text removes every title line; the same for the suffix.
DocumentEdit setTitle(const DocumentContent &content, int s, const QString &title);
DocumentEdit setSuffix(const DocumentContent &content, int s, const QString &suffix);
DocumentEdit setMarked(const DocumentContent &content, int s, bool marked);

// A comment is its whole line: ";" and the text, or an empty line.
DocumentEdit setComment(const DocumentContent &content, int s, int c, const QString &line);
// Before comment c; c = commentCount puts it behind the section's leading
// comments, at the top of the section.
DocumentEdit insertComment(const DocumentContent &content, int s, int c, const QString &line);
DocumentEdit removeComment(const DocumentContent &content, int s, int c);

// A new section with a title and no items, before section at.
DocumentEdit insertSection(const DocumentContent &content, int at, const QString &title);
DocumentEdit removeSection(const DocumentContent &content, int s);
DocumentEdit moveSection(const DocumentContent &content, int s, int delta);

} // namespace DocumentEdits

} // namespace porukano
