/*
 * Encodes a card image as PNG bytes once in cardPng() and passes them on, either to the clipboard
 * or to a file. Saving runs from the file dialog through writeCardPicture() to a warning, with an
 * empty reason standing for success all the way.
 */
#include "CardPicture.h"

#include "MessagePresenter.h"
#include "PartyDialogs.h"
#include "WholeWrite.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QByteArray cardPng(const QImage &card)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(card))
        return {};
    return bytes;
}

void copyCardPicture(const QImage &card)
{
    auto *data = new QMimeData;
    data->setImageData(card);
    data->setData(u"image/png"_s, cardPng(card));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

QString writeCardPicture(const QImage &card, const QString &path)
{
    const QByteArray png = cardPng(card);
    if (png.isEmpty())
        return u"画像を作れませんでした"_s;
    // Encoded first and written whole: a full disk cancels the save rather
    // than leaving a cut picture under the chosen name.
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    return commitWhole(file, png);
}

void saveCardPicture(QWidget *parent, const QImage &card, const QDateTime &time, PartyDialogs &dialogs,
                     MessagePresenter &messages)
{
    // Local time without colons, which Windows file names cannot hold: 14:07:09 on 5 March 2024
    // gives porukano-20240305-140709.png.
    const QString suggested = u"porukano-%1.png"_s.arg(time.toLocalTime().toString(u"yyyyMMdd-HHmmss"_s));
    const QString path = dialogs.saveFileName(parent, u"画像を保存"_s, u"PNG 画像 (*.png)"_s, suggested);
    // No path means that no file was chosen, which is not reported as a failure.
    if (path.isEmpty())
        return;
    const QString reason = writeCardPicture(card, path);
    if (reason.isEmpty())
        return;
    Message message;
    message.text = u"画像を保存できませんでした"_s;
    message.detail = reason + u'\n' + path;
    message.icon = QMessageBox::Warning;
    messages.present(parent, message);
}

} // namespace porukano
