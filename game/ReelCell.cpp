#include "ReelCell.h"

#include "PlainText.h"

#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The sizes the text may take, as shares of the design size, largest first.
// Below the last, text gets too small to read across a party table; past it
// the text is elided instead.
constexpr std::array kScales{1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6};

// No character that can be seen is narrower than this share of a pixel at the
// smallest size, so a beginning of (room / share) characters is always wider
// than the cell: behind it nothing can be seen, and it need not be measured.
constexpr qsizetype kCharactersPerPixel = 2;
// Even a cell that is not laid out yet shows no more than this.
constexpr qsizetype kFewestMeasured = 256;

const QString kEllipsis = u"…"_s;

// A text whose characters' widest advances add up to no more than this share
// of the room fits without being measured; what is left covers kerning,
// which can widen a pair a little.
constexpr qreal kUnmeasuredShare = 0.9;

// Scripts in which one character always makes one glyph of its own advance,
// so that a text's width is no more than the sum of its characters'.
bool oneGlyphPerCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return false;
    default:
        break;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Han:
        return true;
    default:
        return false;
    }
}

QFont scaled(const QFont &font, qreal scale)
{
    QFont result = font;
    result.setPointSizeF(font.pointSizeF() * scale);
    return result;
}

} // namespace

ReelCell::ReelCell(const QFont &font, QWidget *parent)
    : QLabel(parent)
    , m_font(font)
    , m_face(QRawFont::fromFont(font))
    , m_widestAdvance(QFontMetricsF(font).maxWidth())
{
    // Made once: a font made anew looks its face up again at its first
    // measurement, which costs a spinning row more than the measurement.
    m_scaled.reserve(kScales.size());
    for (const qreal scale : kScales)
        m_scaled.push_back(scale == 1.0 ? font : scaled(font, scale));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFont(m_font);
}

void ReelCell::setCellText(const QString &text)
{
    // Every tick sets each spinning row's title again; it rarely changes.
    if (text == m_text)
        return;
    m_text = text;
    fit();
}

void ReelCell::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A cell gets its size before it is first shown, and the resize event
    // only comes with the showing: the text is fitted to that size already.
    if (contentsRect().width() != m_fittedWidth)
        fit();
}

void ReelCell::fit()
{
    m_measured = 0;
    m_fittedWidth = contentsRect().width();
    const int room = m_fittedWidth - 2;
    const qsizetype visible = std::max(kFewestMeasured, qsizetype(std::max(room, 0)) * kCharactersPerPixel);
    // Only one line shows, so line breaks and control characters in the
    // text show as symbols.
    const QString head = visibleText(textBeginning(m_text, visible));
    // A text longer than what can be seen never fits; it takes the smallest
    // size at once.
    const bool cut = textBeginning(m_text, visible).size() < m_text.size();

    const auto width = [this, &head](const QFont &font) {
        m_measured += head.size();
        return QFontMetrics(font).horizontalAdvance(head);
    };
    // The largest size at which the text fits, found by halving the range.
    // A cell that is not laid out yet keeps the design size.
    std::size_t chosen = room > 0 && cut ? kScales.size() - 1 : 0;
    // Most texts fit at the design size; then nothing needs eliding, and a
    // spinning tick measures the text once at most: most items of a data
    // file fit by their characters' widest advances alone, and are laid out
    // only when they are drawn.
    const bool fitsAsItIs = room > 0 && !cut && (surelyFits(head, room) || width(m_font) <= room);
    if (room > 0 && !cut && !fitsAsItIs) {
        // kScales[low] is too large; kScales[high] fits or is the floor.
        std::size_t low = 0;
        std::size_t high = kScales.size() - 1;
        while (high - low > 1) {
            const std::size_t middle = (low + high) / 2;
            if (width(m_scaled[middle]) <= room)
                high = middle;
            else
                low = middle;
        }
        chosen = high;
    }
    const QFont &font = m_scaled[chosen];
    setFont(font);

    QString shown = head;
    if (room > 0 && !fitsAsItIs) {
        const QFontMetrics metrics(font);
        shown = wideEnoughBeginning(head, metrics, room, m_widestAdvance * kScales[chosen]);
        m_measured += shown.size();
        const QString elided = metrics.elidedText(shown, Qt::ElideRight, room);
        if (cut && elided == shown) {
            // Only zero-width characters stood between the beginning and the
            // border: the cut still has to show.
            m_measured += shown.size();
            shown = metrics.elidedText(shown, Qt::ElideRight, std::max(room - metrics.horizontalAdvance(kEllipsis), 0));
            if (!shown.endsWith(kEllipsis))
                shown += kEllipsis;
        } else {
            shown = elided;
        }
    } else if (cut) {
        shown += kEllipsis;
    }
    setText(shown);

    if (!cut && shown == head) {
        setToolTip(QString());
        return;
    }
    QString tooltip = visibleText(textBeginning(m_text, TooltipCharacters));
    if (TooltipCharacters < m_text.size())
        tooltip += kEllipsis;
    setToolTip(Qt::convertFromPlainText(tooltip, Qt::WhiteSpaceNormal));
}

QString ReelCell::wideEnoughBeginning(const QString &text, const QFontMetrics &metrics, int room, qreal widest)
{
    // What is elided to the room is what fits of any beginning wider than
    // the room: a text cut for being long is mostly far wider than its cell,
    // and shaping all that could be seen at the smallest size would cost a
    // spinning row more than the rest of its tick. No fewer characters than
    // the widest advances fill the room, so the first try is twice that.
    qsizetype n = std::max<qsizetype>(16, qsizetype(2 * room / std::max<qreal>(widest, 1)));
    while (n < text.size()) {
        // Measured apart: a width of the whole text's beginning would lay
        // out the rest of the text too.
        const QString part = textBeginning(text, n).toString();
        m_measured += part.size();
        if (metrics.horizontalAdvance(part) > room)
            return part;
        n *= 2;
    }
    return text;
}

bool ReelCell::surelyFits(QStringView text, int room) const
{
    if (!m_face.isValid() || text.size() * m_widestAdvance > room * kUnmeasuredShare)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A character the face lacks comes from another face, whose advances
        // may be wider.
        if (!oneGlyphPerCharacter(c) || !m_face.supportsCharacter(c))
            return false;
    }
    return true;
}

} // namespace porukano
