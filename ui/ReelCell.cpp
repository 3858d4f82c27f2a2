#include "ReelCell.h"

#include <QFontMetrics>
#include <QTextDocument>

namespace porukano {

namespace {
// Below this share of the design size, text gets too small to read across a
// party table; past it the text is elided instead.
constexpr qreal kSmallestScale = 0.6;
} // namespace

ReelCell::ReelCell(const QFont &font, QWidget *parent) : QLabel(parent), m_font(font)
{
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
    fit();
}

void ReelCell::fit()
{
    const int room = contentsRect().width() - 2;
    QFont font = m_font;
    QFontMetrics metrics(font);
    for (qreal scale = 1.0; room > 0 && metrics.horizontalAdvance(m_text) > room && scale > kSmallestScale;) {
        scale -= 0.05;
        font.setPointSizeF(m_font.pointSizeF() * scale);
        metrics = QFontMetrics(font);
    }
    setFont(font);
    setText(room > 0 ? metrics.elidedText(m_text, Qt::ElideRight, room) : m_text);
    setToolTip(text() == m_text ? QString() : Qt::convertFromPlainText(m_text, Qt::WhiteSpaceNormal));
}

} // namespace porukano
