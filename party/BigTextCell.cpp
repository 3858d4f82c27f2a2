#include "BigTextCell.h"

#include "JapanesePhrases.h"
#include "TextBounds.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace porukano {

namespace {

constexpr int kSmallestPixelSize = 8;

QFont sized(const QFont &font, int pixelSize)
{
    QFont f = font;
    f.setPixelSize(pixelSize);
    return f;
}

int textFlags(bool wrapped)
{
    // A wrapped text carries its one line break; nothing else breaks it.
    return Qt::AlignCenter | (wrapped ? 0 : Qt::TextSingleLine);
}

// Where a text may go on two lines: at the phrase end that makes the longer
// line shortest, and at the best break beside a space, which ends a word or,
// in a sentence, one whole item. Each is empty where the text has none.
struct TwoLineBreaks
{
    QString even;
    QString atSpace;
};

QString brokenAt(const QString &text, qsizetype at)
{
    return at < 0 ? QString() : text.left(at).trimmed() + u'\n' + text.mid(at).trimmed();
}

TwoLineBreaks brokenAtPhrase(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    qsizetype best = -1;
    qreal bestWidth = 0;
    qsizetype bestSpace = -1;
    qreal bestSpaceWidth = 0;
    for (const qsizetype at : phraseBreaks(text)) {
        const qreal longer = std::max(metrics.horizontalAdvance(text.left(at).trimmed()),
                                      metrics.horizontalAdvance(text.mid(at).trimmed()));
        if (best < 0 || longer < bestWidth) {
            best = at;
            bestWidth = longer;
        }
        const bool space = text.at(at).isSpace() || text.at(at - 1).isSpace();
        if (space && (bestSpace < 0 || longer < bestSpaceWidth)) {
            bestSpace = at;
            bestSpaceWidth = longer;
        }
    }
    return {brokenAt(text, best), bestSpace == best ? QString() : brokenAt(text, bestSpace)};
}

QRect boundsAt(const QString &text, const QFont &font, const QSize &box, bool wrapped)
{
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(QPoint(0, 0), box), textFlags(wrapped), text);
}

bool fits(const QString &text, const QFont &font, const QSize &box, bool wrapped)
{
    const QRect bounds = boundsAt(text, font, box, wrapped);
    return bounds.width() <= box.width() && bounds.height() <= box.height();
}

// The largest size in [smallest, largest] that fits; smallest when none does.
int largestFitting(const QString &text, const QFont &font, const QSize &box, bool wrapped, int largest)
{
    int low = kSmallestPixelSize;
    int high = std::max(largest, kSmallestPixelSize);
    if (!fits(text, sized(font, low), box, wrapped))
        return 0;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(text, sized(font, mid), box, wrapped))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

} // namespace

TextFit fitText(const QString &text, const QFont &font, const QSize &box, int largestPixelSize, bool mayWrap)
{
    TextFit fit;
    if (box.isEmpty())
        return fit;
    const int oneLine = largestFitting(text, font, box, false, largestPixelSize);
    // Widths grow with the size alike: the breaks are chosen once, at the
    // font's own size.
    const TwoLineBreaks breaks = mayWrap ? brokenAtPhrase(text, font) : TwoLineBreaks();
    QString broken = breaks.even;
    int twoLines = broken.isEmpty() ? 0 : largestFitting(broken, font, box, true, largestPixelSize);
    // Whole words (whole items of a sentence) on each line read better: a
    // break at a space is taken while it costs at most a tenth of the size.
    if (!breaks.atSpace.isEmpty()) {
        const int atSpace = largestFitting(breaks.atSpace, font, box, true, largestPixelSize);
        if (atSpace * 10 >= twoLines * 9) {
            broken = breaks.atSpace;
            twoLines = atSpace;
        }
    }
    fit.wrapped = twoLines > oneLine;
    fit.pixelSize = fit.wrapped ? twoLines : oneLine;
    fit.shown = fit.wrapped ? broken : text;
    if (fit.pixelSize == 0) {
        // Not even the smallest size fits: a box this small shows no game
        // anyway, and the text is set at the smallest size.
        fit.pixelSize = kSmallestPixelSize;
    }
    fit.bounds = boundsAt(fit.shown, sized(font, fit.pixelSize), box, fit.wrapped);
    return fit;
}

BigTextCell::BigTextCell(QWidget *parent) : QWidget(parent), m_textColor(Qt::white), m_background(Qt::black)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BigTextCell::setText(const QString &text)
{
    QString shown = boundedText(text, TextBounds::ShownCharacters);
    if (shown == m_text)
        return;
    m_text = std::move(shown);
    refit();
}

void BigTextCell::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void BigTextCell::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

void BigTextCell::setLargestShare(qreal share)
{
    m_largestShare = share;
    m_fits.clear();
    refit();
}

void BigTextCell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_fits.clear();
        refit();
    }
}

QRect BigTextCell::textRect() const
{
    // A margin keeps the text off the cell's edge, as in print.
    const int margin = std::max(4, height() / 12);
    return rect().adjusted(margin, margin / 2, -margin, -margin / 2);
}

void BigTextCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refit();
}

void BigTextCell::refit()
{
    // A spinning row shows the same few dozen items over and over: each is
    // measured once for the cell's size.
    const QRect box = textRect();
    if (box.size() != m_fitBox) {
        m_fits.clear();
        m_fitBox = box.size();
    }
    auto known = m_fits.constFind(m_text);
    if (known == m_fits.constEnd()) {
        if (m_fits.size() > 1000)
            m_fits.clear();
        TextFit fit = fitText(m_text, font(), box.size(), static_cast<int>(height() * m_largestShare));
        fit.bounds.translate(box.topLeft());
        known = m_fits.insert(m_text, fit);
    }
    m_fit = *known;
    update();
}

void BigTextCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_textColor);
    painter.setFont(sized(font(), m_fit.pixelSize));
    painter.drawText(textRect(), textFlags(m_fit.wrapped), m_fit.shown);
}

} // namespace porukano
