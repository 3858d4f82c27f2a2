#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>

namespace porukano {

// How a text is set to fill a box: the largest pixel size at which it fits,
// on one line or on two, whichever is larger. Two lines break between
// phrases (文節), where the halves come out most even, never inside a word.
struct TextFit
{
    int pixelSize = 0;
    bool wrapped = false;
    // The text as it is drawn: with its one line break when wrapped.
    QString shown;
    // Where the text lies inside the box at that size.
    QRect bounds;
};

TextFit fitText(const QString &text, const QFont &font, const QSize &box, int largestPixelSize, bool mayWrap = true);

// A cell of the presentation view: one plain text drawn as large as its cell
// allows, never clipped.
class BigTextCell final : public QWidget
{
    Q_OBJECT

public:
    explicit BigTextCell(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextColor(const QColor &color);
    void setBackground(const QColor &color);
    // Caps the text at this share of the cell's height.
    void setLargestShare(qreal share);

    const TextFit &fit() const { return m_fit; }
    QRect textRect() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();

    QString m_text;
    QColor m_textColor;
    QColor m_background;
    qreal m_largestShare = 0.6;
    TextFit m_fit;
    QHash<QString, TextFit> m_fits;
    QSize m_fitBox;
};

} // namespace porukano
