#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace porukano {

class BigTextCell;

// The band under the presentation view's rows: the finished sentence, and
// while guests are invited, the join address's QR code in its corner, large
// enough to scan from across the room, with the address beside it as text
// for a phone without a camera. Its room is kept whether or not it shows
// anything, so that the rows above never move.
class SentenceBand final : public QWidget
{
    Q_OBJECT

public:
    SentenceBand(const QFont &face, const QColor &text, const QColor &background, QWidget *parent = nullptr);

    // Empty text hides the sentence; its room stays.
    void setSentence(const QString &text);
    // The join address and its QR code drawn with one pixel a module (with
    // its quiet zone); an empty address takes the corner away.
    void setInvitation(const QString &address, const QImage &modules);
    bool hasInvitation() const { return !m_address.isEmpty(); }

    // Sizes the code to at least codeSide pixels, in whole pixels a module
    // so that every module is as sharp as the next, the address to at most
    // textPixels, and the gaps to spacing.
    void setScale(int codeSide, int textPixels, int spacing);

    BigTextCell *sentenceCell() const { return m_sentence; }
    QLabel *codeLabel() const { return m_code; }
    QLabel *addressLabel() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCode();
    void showAddress();

    QGridLayout *m_grid = nullptr;
    BigTextCell *m_sentence = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_text = nullptr;
    QString m_address;
    QImage m_modules;
    int m_codeSide = 160;
    int m_textPixels = 16;
};

// The address on two lines, after the part that names the machine, so that
// the room key stands on a line of its own.
QString addressOnTwoLines(const QString &address);

} // namespace porukano
