#pragma once

#include <QString>

#include <optional>

namespace porukano {

struct DocumentContent;
class SectionTables;
struct ReportWarning;

// What the check panel says, in the editor's own words: items by their
// text (the item list shows no numbers), 「使わない」 for what the file
// writes as [ENABLED], and nothing about the forms the editor itself
// offers when it refuses a text (＊＊＊＊＊, ＝題 and the like).

// The file's text as the panel quotes it: its beginning only, with symbols
// for control characters, in a direction isolate.
QString quotedText(const QString &text);

struct PanelWarning
{
    QString text;
    int section = -1; // 0-based; -1 for the whole file
    int item = -1;    // 0-based; -1 for none
};

// The warning as the panel shows it, or nothing when the panel leaves it
// out. content is the text the report was made from.
std::optional<PanelWarning> panelWarning(const ReportWarning &warning, const DocumentContent &content);

// Why the file cannot be dealt, in the window's words; error is the game's.
QString dealProblemText(const SectionTables &tables, const QString &error);

} // namespace porukano
