/*
 * Keeps the text as given in m_text and hands QLabel a copy whose line breaks wrapAtPhrases() has
 * already put in for the current width. Changes of text, width or font end in layOut(), and
 * heightForWidth() measures lines from the same linesFor(), so the height a layout reserves
 * matches what is drawn. Two remembered widths, set back to -1 when text or font changes, spare
 * repeated wrapping.
 */
#include "PhraseLabel.h"

#include "PhraseWrap.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QResizeEvent>

#include <cmath>

namespace porukano {

namespace {

// The narrowest the label lets itself be made, in average characters.
constexpr int NarrowestCharacters = 8;
// The widest its natural size asks for before it wraps.
constexpr int WidestCharacters = 40;

} // namespace

PhraseLabel::PhraseLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PhraseLabel::setPhraseText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Both widths must go stale before layOut(), which would otherwise return early at an
    // unchanged width and leave the old text showing.
    m_cachedWidth = -1;
    setAccessibleDescription(text);
    m_laidWidth = -1;
    layOut();
    updateGeometry();
}

QStringList PhraseLabel::linesFor(int width) const
{
    const QMargins margins = contentsMargins();
    // At least 1, so it can never equal the -1 that marks the cache as empty.
    const int inner = std::max(1, width - margins.left() - margins.right() - 2 * margin());
    if (inner != m_cachedWidth) {
        m_cachedLines = m_text.isEmpty() ? QStringList() : wrapAtPhrases(m_text, QFontMetricsF(font()), inner);
        m_cachedWidth = inner;
    }
    return m_cachedLines;
}

int PhraseLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Measured as drawn: a Japanese line may take a fallback font taller
    // than the label's own.
    const QString lines = linesFor(width).join(u'\n');
    // An empty label still takes one line's height.
    const int height = lines.isEmpty() ? fontMetrics().height()
                                       : fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, lines).height();
    return height + margins.top() + margins.bottom() + 2 * margin();
}

QSize PhraseLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int widest = fontMetrics().averageCharWidth() * WidestCharacters;
    // Rounded up: text 100.4 pixels wide given only 100 would wrap its last phrase.
    const int natural = int(std::ceil(naturalWidth(m_text, QFontMetricsF(font()))));
    const int width = std::min(widest, natural) + margins.left() + margins.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

QSize PhraseLabel::minimumSizeHint() const
{
    const int width = fontMetrics().averageCharWidth() * NarrowestCharacters;
    return {width, fontMetrics().lineSpacing()};
}

void PhraseLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    layOut();
}

void PhraseLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_cachedWidth = -1;
        m_laidWidth = -1;
        layOut();
        updateGeometry();
    }
}

void PhraseLabel::layOut()
{
    if (width() == m_laidWidth)
        return;
    // Recorded before setText(), so a resize it brings about at the same width returns at once.
    m_laidWidth = width();
    setText(linesFor(width()).join(u'\n'));
}

} // namespace porukano
