#include "ShareFeature.h"

#include "MenuItem.h"
#include "MessagePresenter.h"
#include "PartyDialogs.h"
#include "ShownGame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

ShareFeature::ShareFeature(QWidget &window, const RowWidgets &rows, const ShownGame &game, PartyDialogs *dialogs,
                           MessagePresenter &messages)
    : m_window(window)
    , m_rows(rows)
    , m_game(game)
    , m_dialogs(dialogs)
    , m_messages(messages)
{
}

void ShareFeature::addItems(QMenu &edit)
{
    m_menu5[1] = addMenuItem(edit, u"文をコピー(&C)"_s, u"Menu5_1"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    m_menu5[2] =
        addMenuItem(edit, u"画像としてコピー(&P)"_s, u"Menu5_2"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_menu5[3] = addMenuItem(edit, u"画像を保存(&S)..."_s, u"Menu5_3"_s);
    connect(m_menu5[1], &QAction::triggered, this, &ShareFeature::Menu5_1_Click);
    connect(m_menu5[2], &QAction::triggered, this, &ShareFeature::Menu5_2_Click);
    connect(m_menu5[3], &QAction::triggered, this, &ShareFeature::Menu5_3_Click);
}

QPixmap ShareFeature::rowsPicture() const
{
    // The title and item cells as drawn, without the Stop buttons, at the
    // pixel ratio of the screen the window is on.
    QWidget *frame = m_rows.groups[0]->parentWidget();
    QRect area;
    for (int r = 0; r < ShownGame::RowCount; ++r) {
        for (QWidget *cell : {m_rows.titles[r], m_rows.items[r]})
            area |= QRect(cell->mapTo(frame, QPoint(0, 0)), cell->size());
    }
    return frame->grab(area);
}

void ShareFeature::copySentence()
{
    QApplication::clipboard()->setText(m_game.sentence());
}

void ShareFeature::copyPicture()
{
    QApplication::clipboard()->setImage(rowsPicture().toImage());
}

void ShareFeature::savePicture()
{
    if (!m_dialogs)
        return;
    const QString suggested = u"porukano-%1.png"_s.arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    const QString path = m_dialogs->saveFileName(&m_window, u"画像を保存"_s, u"PNG 画像 (*.png)"_s, suggested);
    if (path.isEmpty())
        return;
    if (rowsPicture().save(path, "PNG"))
        return;
    Message message;
    message.text = u"画像を保存できませんでした"_s;
    message.detail = path;
    message.icon = QMessageBox::Warning;
    m_messages.present(&m_window, message);
}

void ShareFeature::Menu5_1_Click()
{
    copySentence();
}

void ShareFeature::Menu5_2_Click()
{
    copyPicture();
}

void ShareFeature::Menu5_3_Click()
{
    savePicture();
}

} // namespace porukano
