#pragma once

#include "TextBounds.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRawFont>

#include <vector>

namespace porukano {

// A cell of the game's grid: a single-line border and one centred line of
// plain text. Items come from the player's data file and may be longer than
// the cell, so the text is shrunk to fit (down to a readable floor) and only
// then elided, instead of being cut off at the border. Line breaks and
// control characters show as symbols (→ for a tab). The work is bounded
// whatever the text's length: only the beginning that could ever be seen is
// measured, and the tooltip shows only the beginning of a very long text.
class ReelCell final : public QLabel
{
    Q_OBJECT

public:
    explicit ReelCell(const QFont &font, QWidget *parent = nullptr);

    void setCellText(const QString &text);
    QString cellText() const { return m_text; }

    // The tooltip holds at most this many characters of the text.
    static constexpr qsizetype TooltipCharacters = TextBounds::KeptCharacters;

    // How many characters the last fit handed to the font's measurements, all
    // measurements together: the cost of a fit, which the tests hold down.
    qsizetype measuredCharacters() const { return m_measured; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    bool surelyFits(QStringView text, int room) const;
    // The shortest beginning of text, by doubling, that is wider than room;
    // text itself when none is. widest: the widest advance of the font.
    QString wideEnoughBeginning(const QString &text, const QFontMetrics &metrics, int room, qreal widest);

    QFont m_font;
    // The font at each size a text may take, largest first.
    std::vector<QFont> m_scaled;
    // The face's own, and the widest advance of any of its glyphs.
    QRawFont m_face;
    qreal m_widestAdvance = 0;
    QString m_text;
    qsizetype m_measured = 0;
    int m_fittedWidth = -1;
};

} // namespace porukano
