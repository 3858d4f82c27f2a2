/*
 * Turns the "|"-separated filter list into the name filters of QFileDialog. The list is split into
 * pairs of description and patterns, and in the Unix style each pattern passes through unixPattern
 * on its way into the result.
 */
#include "DataFileFilters.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString unixPattern(const QString &pattern)
{
    // On Windows "*.*" is every file; a Unix glob would want a dot.
    if (pattern == u"*.*"_s)
        return u"*"_s;
    // A pattern that already holds sets is left as its author wrote it.
    if (pattern.contains(u'['))
        return pattern;
    QString result;
    // A letter grows to four characters at most, as D does to [Dd].
    result.reserve(pattern.size() * 4);
    for (const QChar c : pattern) {
        const QChar upper = c.toUpper();
        const QChar lower = c.toLower();
        // Digits, dots and stars have a single case and need no set.
        if (upper == lower) {
            result += c;
        } else {
            result += u'[';
            result += upper;
            result += lower;
            result += u']';
        }
    }
    return result;
}

} // namespace

QString dataFileFilterList()
{
    return u"データファイル(*.DAT)|*.DAT|テキストファイル(*.TXT)|*.TXT|すべてのファイル(*.*)|*.*"_s;
}

QStringList nameFiltersFromFilterList(QStringView filterList, PathStyle style)
{
    QStringList filters;
    const QList<QStringView> parts = filterList.split(u'|');
    // A last description without a pattern after it is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QStringView pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed().toString();
            if (trimmed.isEmpty())
                continue;
            patterns += style == PathStyle::Unix ? unixPattern(trimmed) : trimmed;
        }
        if (patterns.isEmpty())
            continue;
        // Patterns that differ only in case become equal in the Unix style: *.dat and *.DAT both
        // give *.[Dd][Aa][Tt].
        patterns.removeDuplicates();
        filters += parts.at(i).toString() + u" ("_s + patterns.join(u' ') + u')';
    }
    return filters;
}

QStringList dataFileNameFilters(PathStyle style)
{
    return nameFiltersFromFilterList(dataFileFilterList(), style);
}

} // namespace porukano
