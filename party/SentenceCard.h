#pragma once

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace porukano {

struct HistoryEntry;

// A finished sentence as a picture to share: the four rows whole, each
// item's text wrapped between phrases and never elided, on the colours of
// the presentation view, with the data file's name and the date in small
// print at the bottom. Always 1200 pixels wide at a pixel ratio of 1,
// whatever the screen, and as tall as its text needs, so that a chat app
// that shrinks it to a third still shows every word legibly.
class SentenceCard
{
public:
    static constexpr int RowCount = 4;
    static constexpr int Width = 1200;
    // The card grows no taller than this while a smaller text size still
    // fits it; four items of the longest kind end up near it.
    static constexpr int TallestHeight = 2400;

    // One block of text as drawn: the box its text lies in on the card,
    // its pixel size and its lines, one under the other, each aligned in
    // the box as the block says and the whole centred in the box's height.
    struct Block
    {
        QRect box;
        int pixelSize = 0;
        // From one line's top to the next one's.
        int lineHeight = 0;
        QStringList lines;
        Qt::Alignment alignment = Qt::AlignHCenter;
    };
    struct Row
    {
        // The cells' backgrounds; an empty title cell where the row has no
        // title. A title too long for its column beside the item has the
        // card's width above it.
        QRect titleCell;
        QRect itemCell;
        Block title;
        Block item;
    };

    // titles and items in row order; missing ones are empty. dataFile may
    // be a path (only its name is shown) or empty. stars, the guests' stars
    // for the sentence, are named beside the file where there are any.
    SentenceCard(const QStringList &titles, const QStringList &items, const QString &dataFile, const QDateTime &time,
                 int stars = 0, const QFont &face = defaultFace());
    // A game of the history: its items, file, time and stars; the history
    // keeps no titles, so the items take the whole width.
    static SentenceCard fromEntry(const HistoryEntry &entry, const QFont &face = defaultFace());

    static QFont defaultFace();

    // The text a row's item shows: at most as much as the presentation
    // view draws, a cut marked by "…", control characters made visible.
    QString shownItem(int row) const { return m_items.value(row); }

    const QList<Row> &rows() const { return m_rows; }
    // The small print: the data file's name (and the guests' stars) on the
    // left, the date and time on the right.
    const Block &fileName() const { return m_fileBlock; }
    const Block &date() const { return m_dateBlock; }
    QSize size() const { return m_size; }

    QImage render() const;

private:
    // Lays the card out at one size of the items' text, the rest of the
    // text in proportion; sets the card's height.
    void layOutAt(int itemPixelSize);

    QStringList m_titles;
    QStringList m_items;
    QString m_source;
    QString m_date;
    QFont m_face;
    QList<Row> m_rows;
    Block m_fileBlock;
    Block m_dateBlock;
    QSize m_size;
};

} // namespace porukano
