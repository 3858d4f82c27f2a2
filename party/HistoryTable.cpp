/*
 * Builds tab-separated text from a list of games in the order given, one line a game below a
 * header line, with tabs and line breaks inside values turned into spaces so that the columns
 * hold.
 */
#include "HistoryTable.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString tableCell(const QString &text)
{
    QString cell = text;
    for (QChar &c : cell)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return cell;
}

} // namespace

QString historyTableText(const QList<HistoryEntry> &entries)
{
    QString text = u"日時\tお気に入り\tデータファイル\t1段目\t2段目\t3段目\t4段目\tゲストの星\n"_s;
    for (const HistoryEntry &entry : entries) {
        QStringList row;
        row << entry.time.toString(u"yyyy-MM-dd HH:mm:ss"_s) << (entry.favourite ? u"★"_s : QString())
            << tableCell(entry.dataFile);
        // Bounded by ItemCount and not by the entry's own items, so that each row has equally many
        // columns.
        for (int i = 0; i < HistoryEntry::ItemCount; ++i)
            row << tableCell(entry.items.value(i));
        row << QString::number(entry.stars);
        text += row.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace porukano
