#include "SentenceCard.h"

#include "HistoryStore.h"
#include "JapaneseFonts.h"
#include "JapanesePhrases.h"
#include "PhraseWrap.h"
#include "PlainText.h"
#include "PresentationStyle.h"
#include "TextBounds.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The card's measures, in its own pixels. A chat app shows it about a third
// as wide: the items' text is never below 32 px (about 11 px there) and
// starts at 64 px for short ones.
constexpr int kMargin = 48;
constexpr int kRowGap = 16;
constexpr int kLargestItemText = 64;
constexpr int kSmallestItemText = 32;
constexpr int kItemTextStep = 4;
constexpr int kSmallPrint = 30;
// The title column's share of the width, as in the presentation view.
constexpr int kTitleShare = 22;
constexpr int kItemShare = 62;
// The narrowest it gets, in per cent of the width.
constexpr int kNarrowestTitle = 15;
// A text of up to this many lines is set centred, evenly broken.
constexpr int kLongestCentred = 3;
// The most lines a title takes in its column beside the item; a longer one
// stands above it, with this gap between.
constexpr int kLongestTitle = 2;
constexpr int kTitleGap = 4;

QFont sized(const QFont &face, int pixelSize)
{
    QFont font = face;
    font.setPixelSize(pixelSize);
    return font;
}

// Japanese reads best with more room between lines than the faces give:
// about 1.3 times the text's size.
int lineHeight(const QFont &font)
{
    return std::max(int(std::ceil(QFontMetricsF(font).lineSpacing())), int(std::lround(font.pixelSize() * 1.3)));
}

// The text of a row's cell as it is drawn: bounded as the view bounds it,
// on one line with its control characters made visible (a data file's tab
// shows as →), as every cell shows data.
QString cellText(const QString &text)
{
    return visibleText(boundedText(text.trimmed(), TextBounds::ShownCharacters));
}

// The text on as few lines as fit width, each broken between phrases, and
// where it takes a few lines, those lines as even as they come: the
// narrowest width that keeps their count, so that a centred text does not
// end in a short last line.
QStringList evenLines(const QString &text, const QFontMetricsF &metrics, int width)
{
    const QStringList lines = wrapAtPhrases(text, metrics, width);
    if (lines.size() < 2 || lines.size() > kLongestCentred)
        return lines;
    // Never narrower than a phrase, which would then be cut inside.
    qreal widestPhrase = 0;
    for (const QString &phrase : splitIntoPhrases(text))
        widestPhrase = std::max(widestPhrase, metrics.horizontalAdvance(phrase.trimmed()));
    int low = std::min(width, std::max(int(std::ceil(widestPhrase)), width / int(lines.size())));
    int high = width;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (wrapAtPhrases(text, metrics, middle).size() <= lines.size())
            high = middle;
        else
            low = middle + 1;
    }
    return wrapAtPhrases(text, metrics, high);
}

SentenceCard::Block wrapped(const QString &text, const QFont &face, int pixelSize, int width, bool even = false)
{
    SentenceCard::Block block;
    block.pixelSize = pixelSize;
    block.lineHeight = lineHeight(sized(face, pixelSize));
    const QFontMetricsF metrics(sized(face, pixelSize));
    if (!text.isEmpty())
        block.lines = even ? evenLines(text, metrics, width) : wrapAtPhrases(text, metrics, width);
    return block;
}

int blockHeight(const SentenceCard::Block &block)
{
    return int(block.lines.size()) * block.lineHeight;
}

void drawBlock(QPainter &painter, const SentenceCard::Block &block, const QFont &face, const QColor &color)
{
    const int line = block.lineHeight;
    painter.setFont(sized(face, block.pixelSize));
    painter.setPen(color);
    int top = block.box.top() + (block.box.height() - int(block.lines.size()) * line) / 2;
    for (const QString &text : block.lines) {
        // Each line is plain text: no mnemonic, no markup, nothing wraps
        // it again.
        const QRect lineBox(block.box.left(), top, block.box.width(), line);
        painter.drawText(lineBox, int(block.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
        top += line;
    }
}

} // namespace

SentenceCard::SentenceCard(const QStringList &titles, const QStringList &items, const QString &dataFile,
                           const QDateTime &time, int stars, const QFont &face)
    : m_face(face)
{
    for (int r = 0; r < RowCount; ++r) {
        m_titles << cellText(titles.value(r));
        m_items << cellText(items.value(r));
    }
    // The name alone: a folder's path says nothing to the friends the card
    // is shared with, and may say too much about its owner.
    QStringList source{visibleText(QFileInfo(dataFile).fileName())};
    // In the words the history window uses for them.
    if (stars > 0)
        source << u"ゲストの星 %1"_s.arg(stars);
    source.removeAll(QString());
    m_source = source.join(u'\u3000');
    if (time.isValid())
        m_date = time.toLocalTime().toString(u"yyyy年M月d日 H:mm"_s);

    // The largest text that keeps the card within its height; the smallest
    // one when even that does not. The card grows with its text, so the
    // sizes between are halved rather than tried one by one: a layout of
    // four long items costs some ten milliseconds.
    const int steps = (kLargestItemText - kSmallestItemText) / kItemTextStep;
    const auto sizeAt = [](int step) { return kSmallestItemText + step * kItemTextStep; };
    layOutAt(sizeAt(steps));
    if (m_size.height() <= TallestHeight)
        return;
    int low = 0;
    int high = steps - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        layOutAt(sizeAt(middle));
        if (m_size.height() <= TallestHeight)
            low = middle;
        else
            high = middle - 1;
    }
    if (m_rows.value(0).item.pixelSize != sizeAt(low))
        layOutAt(sizeAt(low));
}

SentenceCard SentenceCard::fromEntry(const HistoryEntry &entry, const QFont &face)
{
    return SentenceCard({}, entry.items, entry.dataFile, entry.time, entry.stars, face);
}

QFont SentenceCard::defaultFace()
{
    return installedGothicFont(proportionalGothicFamily(), 12);
}

void SentenceCard::layOutAt(int itemPixelSize)
{
    const int content = Width - 2 * kMargin;
    const int titlePixelSize = std::max(kSmallPrint, itemPixelSize * 3 / 4);
    // Room inside a cell around its text, as the view's cells keep.
    const int padding = itemPixelSize / 2;
    // The title column as wide as its widest title needs, within the share
    // the view gives it: short titles leave the items more room.
    const QFontMetricsF titleMetrics(sized(m_face, titlePixelSize));
    qreal widestTitle = 0;
    for (const QString &title : std::as_const(m_titles))
        widestTitle = std::max(widestTitle, titleMetrics.horizontalAdvance(title));
    const bool titled = widestTitle > 0;
    const int titleWidth = !titled
                               ? 0
                               : std::clamp(int(std::ceil(widestTitle)) + 2 * padding, content * kNarrowestTitle / 100,
                                            content * kTitleShare / (kTitleShare + kItemShare));
    // A title that would take more than two lines in its column stands
    // above its item instead, across the card, in every row alike.
    bool stacked = false;
    for (const QString &title : std::as_const(m_titles)) {
        if (titled && !stacked)
            stacked = wrapped(title, m_face, titlePixelSize, titleWidth - 2 * padding).lines.size() > kLongestTitle;
    }
    const int itemLeft = kMargin + (titled && !stacked ? titleWidth + kRowGap : 0);
    const int itemWidth = Width - kMargin - itemLeft;

    m_rows.clear();
    int top = kMargin;
    for (int r = 0; r < RowCount; ++r) {
        Row row;
        if (stacked && !m_titles[r].isEmpty()) {
            row.title = wrapped(m_titles[r], m_face, titlePixelSize, content - 2 * padding, true);
            row.titleCell = QRect(kMargin, top, content, blockHeight(row.title) + padding);
            row.title.box = row.titleCell.adjusted(padding, padding / 2, -padding, -padding / 2);
            top = row.titleCell.bottom() + 1 + kTitleGap;
        } else if (titled && !stacked) {
            row.title = wrapped(m_titles[r], m_face, titlePixelSize, titleWidth - 2 * padding, true);
        }
        if (row.title.lines.size() > kLongestCentred)
            row.title.alignment = Qt::AlignLeft;
        row.item = wrapped(m_items[r], m_face, itemPixelSize, itemWidth - 2 * padding, true);
        // A few lines stand centred, as in the view; a longer text is a
        // paragraph, read from the left edge.
        if (row.item.lines.size() > kLongestCentred)
            row.item.alignment = Qt::AlignLeft;
        // An empty row keeps the height of one line, so that the four rows
        // still read as four.
        const int beside = stacked ? 0 : blockHeight(row.title);
        const int text = std::max({blockHeight(row.item), beside, lineHeight(sized(m_face, itemPixelSize))});
        const int height = text + 2 * padding;
        row.itemCell = QRect(itemLeft, top, itemWidth, height);
        row.item.box = row.itemCell.adjusted(padding, padding, -padding, -padding);
        if (titled && !stacked) {
            row.titleCell = QRect(kMargin, top, titleWidth, height);
            row.title.box = row.titleCell.adjusted(padding, padding, -padding, -padding);
        }
        m_rows << row;
        top += height + kRowGap;
    }

    // The small print: the date on the right of the last line, the file's
    // name in the room left of it, wrapped should it need more.
    const QFont small = sized(m_face, kSmallPrint);
    const int dateWidth = int(std::ceil(QFontMetricsF(small).horizontalAdvance(m_date)));
    const int fileWidth = content - dateWidth - (m_date.isEmpty() ? 0 : kMargin);
    top += kRowGap;
    m_fileBlock = wrapped(m_source, m_face, kSmallPrint, fileWidth);
    m_fileBlock.alignment = Qt::AlignLeft;
    m_dateBlock = wrapped(m_date, m_face, kSmallPrint, content);
    m_dateBlock.alignment = Qt::AlignRight;
    const int footerHeight = std::max({blockHeight(m_fileBlock), blockHeight(m_dateBlock), lineHeight(small)});
    m_fileBlock.box = QRect(kMargin, top, fileWidth, footerHeight);
    // The date sits on the file name's last line.
    const int dateTop = top + footerHeight - blockHeight(m_dateBlock);
    m_dateBlock.box = QRect(Width - kMargin - dateWidth, dateTop, dateWidth, blockHeight(m_dateBlock));
    m_size = QSize(Width, top + footerHeight + kMargin * 3 / 4);
}

QImage SentenceCard::render() const
{
    // One pixel of the image is one pixel of the card, whatever the screen
    // the game runs on: a shared picture is the same for everyone.
    QImage image(m_size, QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(PresentationStyle::Background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Row &row : m_rows) {
        if (!row.titleCell.isEmpty()) {
            painter.fillRect(row.titleCell, PresentationStyle::Cell);
            drawBlock(painter, row.title, m_face, PresentationStyle::TitleText);
        }
        painter.fillRect(row.itemCell, PresentationStyle::Cell);
        drawBlock(painter, row.item, m_face, PresentationStyle::ItemText);
    }
    drawBlock(painter, m_fileBlock, m_face, PresentationStyle::QuietText);
    drawBlock(painter, m_dateBlock, m_face, PresentationStyle::QuietText);
    return image;
}

} // namespace porukano
