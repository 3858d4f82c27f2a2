#pragma once

#include <QLabel>

namespace porukano {

// A cell of the game's grid: a single-line border and one centred line of
// plain text. Items come from the player's data file and may be longer than
// the cell, so the text is shrunk to fit (down to a readable floor) and only
// then elided, instead of being cut off at the border.
class ReelCell final : public QLabel
{
    Q_OBJECT

public:
    explicit ReelCell(const QFont &font, QWidget *parent = nullptr);

    void setCellText(const QString &text);
    QString cellText() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QFont m_font;
    QString m_text;
};

} // namespace porukano
