#include "PresentationView.h"

#include "BigTextCell.h"
#include "JapaneseFonts.h"
#include "PresentationStyle.h"
#include "SentenceBand.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The colours a shared sentence card has too.
constexpr QColor kBackground = PresentationStyle::Background;
constexpr QColor kCell = PresentationStyle::Cell;
constexpr QColor kItemText = PresentationStyle::ItemText;
constexpr QColor kTitleText = PresentationStyle::TitleText;
constexpr QColor kSentenceText = PresentationStyle::SentenceText;

// A row's height is shared out as 10; the sentence's band takes this much
// beside them, room for two lines at half the size of an item.
constexpr int kRowStretch = 10;
constexpr int kSentenceBandStretch = 8;

BigTextCell *bigCell(QWidget *row, const QString &name, const QFont &face, const QColor &text, qreal largestShare)
{
    auto *cell = new BigTextCell(row);
    cell->setObjectName(name);
    cell->setFont(face);
    cell->setTextColor(text);
    cell->setBackground(kCell);
    cell->setLargestShare(largestShare);
    return cell;
}

} // namespace

PresentationView::PresentationView(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"PresentationView"_s);
    setWindowTitle(u"ポルカノ？ - プレゼンテーション表示"_s);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);

    const QFont face = gothicFont(proportionalGothicFamily(), 12);
    auto *grid = new QGridLayout(this);
    for (int r = 0; r < RowCount; ++r) {
        auto *row = new QWidget(this);
        row->setObjectName(u"BigRow_%1"_s.arg(r));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);

        auto *title = bigCell(row, u"BigTitle_%1"_s.arg(r), face, kTitleText, 0.45);
        m_titles[r] = title;
        auto *item = bigCell(row, u"BigItem_%1"_s.arg(r), face, kItemText, 0.6);
        m_items[r] = item;

        // The caption has no access key: Alt+1 to Alt+4 are shortcuts of the
        // view below, which stop the row at once (a button's own access key
        // would wait for its pressed look to pass).
        auto *stop = new QPushButton(u"ｽﾄｯﾌﾟ(%1)"_s.arg(r + 1), row);
        stop->setObjectName(u"BigStop_%1"_s.arg(r));
        stop->setAutoDefault(false);
        stop->setEnabled(false);
        stop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        connect(stop, &QPushButton::clicked, this, [this, r] { emit stopClicked(r); });
        m_stops[r] = stop;

        line->addWidget(title, 22);
        line->addWidget(item, 62);
        line->addWidget(stop, 16);
        grid->addWidget(row, r, 0);
        grid->setRowStretch(r, kRowStretch);
        m_rows[r] = row;
    }
    for (int r = 1; r < RowCount; ++r)
        setTabOrder(m_stops[r - 1], m_stops[r]);
    for (int r = 0; r < RowCount; ++r) {
        auto *key = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + r)), this);
        key->setObjectName(u"BigStopKey_%1"_s.arg(r));
        connect(key, &QShortcut::activated, this, [this, r] { pressStop(r); });
    }

    // The sentence's band is there from the start: the rows keep their
    // place when a game ends and the sentence appears in it.
    m_band = new SentenceBand(face, kSentenceText, kBackground, this);
    grid->addWidget(m_band, RowCount, 0);
    grid->setRowStretch(RowCount, kSentenceBandStretch);

    // Enter stops the top row here as in the window, while it can be stopped.
    m_enter = new QShortcut(this);
    m_enter->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_enter->setEnabled(false);
    connect(m_enter, &QShortcut::activated, this, [this] { pressStop(0); });

    rescale();
}

void PresentationView::setRowTitle(int row, const QString &text)
{
    if (row >= 0 && row < RowCount)
        m_titles[row]->setText(text);
}

void PresentationView::setRowItem(int row, const QString &text)
{
    if (row >= 0 && row < RowCount)
        m_items[row]->setText(text);
}

void PresentationView::setStopEnabled(int row, bool enabled)
{
    if (row < 0 || row >= RowCount)
        return;
    m_stops[row]->setEnabled(enabled);
    if (row == 0)
        m_enter->setEnabled(enabled);
}

void PresentationView::pressStop(int row)
{
    if (m_stops[row]->isEnabled())
        emit stopClicked(row);
}

BigTextCell *PresentationView::sentenceCell() const
{
    return m_band->sentenceCell();
}

void PresentationView::setSentence(const QString &text)
{
    m_band->setSentence(text);
}

void PresentationView::setInvitation(const QString &address, const QImage &modules)
{
    m_band->setInvitation(address, modules);
}

void PresentationView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit leaveRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresentationView::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: the same as Esc.
    event->ignore();
    emit leaveRequested();
}

void PresentationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rescale();
}

void PresentationView::rescale()
{
    // Spacing and the buttons' text grow with the screen, so that a 4K
    // projector looks like a laptop, only bigger.
    const int unit = std::max(4, std::min(width(), height() * 4 / 3) / 80);
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->setContentsMargins(unit * 2, unit * 2, unit * 2, unit * 2);
    grid->setSpacing(unit);
    for (QWidget *row : m_rows)
        static_cast<QHBoxLayout *>(row->layout())->setSpacing(unit);
    // The code is scanned from across the room: near a quarter of the
    // screen's height (a fifth of its width, standing on end), its address
    // large enough to type from.
    m_band->setScale(std::min(height() * 22 / 100, width() / 5), std::max(12, height() / 44), unit);
    const int buttonText = std::max(12, height() / 28);
    setStyleSheet(
        QStringLiteral("QPushButton { font-size: %1px; color: #ffffff; background: #2f5573; border: %2px solid #4b7597;"
                       " border-radius: %3px; }"
                       "QPushButton:focus { border-color: #ffd27a; }"
                       "QPushButton:disabled { color: #93a7b8; background: #1e3040; border-color: #2a4052; }")
            .arg(buttonText)
            .arg(std::max(2, unit / 3))
            .arg(unit));
}

} // namespace porukano
