#include "RowsDocument.h"

#include "DocumentContent.h"
#include "ItemRules.h"
#include "SectionTables.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

RowsDocument documentFromRows(const QList<RowOfWords> &rows)
{
    RowsDocument result;
    DocumentContent content;
    for (const RowOfWords &row : rows) {
        QList<DocumentLine> lines;
        if (!row.title.isEmpty() && checkHeadingText(row.title).ok)
            lines.append(DocumentLine::fresh(u'=' + row.title));
        if (!row.suffix.isEmpty() && checkHeadingText(row.suffix).ok)
            lines.append(DocumentLine::fresh(u'@' + row.suffix));
        for (const QString &word : row.words) {
            if (checkItemText(word).ok) {
                lines.append(DocumentLine::fresh(word));
                ++result.wordsWritten;
            } else {
                ++result.wordsLeftOut;
            }
        }
        lines.append(DocumentLine::fresh(SectionTables::terminatorLine()));
        content.sections.append(DocumentSection(std::move(lines)));
    }
    content.endsWithLineEnd = true;
    result.document.setContent(std::move(content));
    return result;
}

} // namespace porukano
