/*
 * Shows a sentence over an address with its code beside them, and fits the address into the width
 * the code leaves. For that reason setInvitation and setScale first store their values, then run
 * showCode and only then showAddress. A resize refits the address alone, since the code's size
 * follows from the scale and not from the widget.
 */
#include "SentenceBand.h"

#include "BigTextCell.h"
#include "PlainText.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The sentence on one line stands at most this share of its band.
constexpr qreal kSentenceShare = 0.45;

} // namespace

QString addressOnTwoLines(const QString &address)
{
    const qsizetype scheme = address.indexOf(u"://"_s);
    const qsizetype path = address.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
    // With no slash the break would stand before the whole address, and with one at the very end
    // it would leave an empty second line.
    if (path < 0 || path + 1 >= address.size())
        return address;
    return address.left(path + 1) + u'\n' + address.mid(path + 1);
}

SentenceBand::SentenceBand(const QFont &face, const QColor &text, const QColor &background, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"BigSentenceBand"_s);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);

    m_sentence = new BigTextCell(this);
    m_sentence->setObjectName(u"BigSentence"_s);
    m_sentence->setFont(face);
    m_sentence->setTextColor(text);
    m_sentence->setBackground(background);
    m_sentence->setLargestShare(kSentenceShare);
    // A layout passes over hidden widgets unless their policy retains the size. sizePolicy()
    // returns a copy, so the changed one has to be set again.
    QSizePolicy keepsRoom = m_sentence->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_sentence->setSizePolicy(keepsRoom);
    m_sentence->setVisible(false);

    m_code = new QLabel(this);
    m_code->setObjectName(u"JoinCode"_s);
    m_code->setAccessibleName(u"参加用のQRコード"_s);
    m_code->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_code->setVisible(false);
    // The address is one line of plain text, never a link.
    m_text = plainLabel(QString(), this);
    m_text->setObjectName(u"JoinText"_s);
    m_text->setAccessibleName(u"参加用のアドレス"_s);
    m_text->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::WindowText, text);
    m_text->setPalette(colours);
    // Ignored, so that a long address cannot widen the band it is being fitted to.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_text->setVisible(false);

    // The sentence over the address, the code in the corner beside both.
    m_grid->addWidget(m_sentence, 0, 0);
    m_grid->addWidget(m_text, 1, 0);
    m_grid->addWidget(m_code, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    m_grid->setRowStretch(0, 1);
    m_grid->setColumnStretch(0, 1);
}

void SentenceBand::setSentence(const QString &text)
{
    m_sentence->setText(text);
    m_sentence->setVisible(!text.isEmpty());
}

void SentenceBand::setInvitation(const QString &address, const QImage &modules)
{
    // An address without a picture counts as no invitation, and neither does a picture without an
    // address: each clears the other, so hasInvitation can ask for the address alone.
    m_address = modules.isNull() ? QString() : address;
    m_modules = m_address.isEmpty() ? QImage() : modules;
    // The label's text may be broken in two, so the description keeps the address in one piece.
    m_text->setAccessibleDescription(m_address);
    showCode();
    showAddress();
    m_code->setVisible(hasInvitation());
    m_text->setVisible(hasInvitation());
}

void SentenceBand::setScale(int codeSide, int textPixels, int spacing)
{
    m_codeSide = std::max(1, codeSide);
    m_textPixels = std::max(1, textPixels);
    m_grid->setHorizontalSpacing(spacing * 2);
    m_grid->setVerticalSpacing(spacing / 2);
    showCode();
    showAddress();
}

void SentenceBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showAddress();
}

void SentenceBand::showCode()
{
    if (m_modules.isNull()) {
        m_code->clear();
        return;
    }
    // Nearest-neighbour scaling by a whole factor copies each module into
    // an exact square, which a phone's camera reads best.
    const int modules = std::max(1, m_modules.width());
    // Rounded up, so that the code is never smaller than asked: 29 modules at a codeSide of 160
    // get (160 + 28) / 29 = 6 pixels each, a side of 174.
    const int perModule = std::max(1, (m_codeSide + modules - 1) / modules);
    const int side = modules * perModule;
    m_code->setPixmap(QPixmap::fromImage(m_modules.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_code->setFixedSize(side, side);
}

void SentenceBand::showAddress()
{
    // One line beside the code where it fits at its size, else two; the
    // size comes down only as far as the room asks.
    const QString shown = visibleText(m_address);
    // At least 1, so that a widest line above room is never zero when it divides below.
    const int room = std::max(1, width() - m_code->width() - m_grid->horizontalSpacing());
    QString text = shown;
    QFont face = m_text->font();
    face.setPixelSize(m_textPixels);
    if (QFontMetrics(face).horizontalAdvance(text) > room)
        text = addressOnTwoLines(shown);
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, QFontMetrics(face).horizontalAdvance(line));
    // Shrinks by the share that fits: 16 pixels with a room of 300 and a line of 400 give 12. At 8
    // pixels it stops, so in a very narrow band a line can still be wider than its room.
    if (widest > room)
        face.setPixelSize(std::max(8, m_textPixels * room / widest));
    m_text->setFont(face);
    m_text->setText(text);
    // Taken from the final font and line count; an empty address still counts as one line.
    m_text->setFixedHeight(QFontMetrics(face).lineSpacing() * int(text.count(u'\n') + 1));
}

} // namespace porukano
