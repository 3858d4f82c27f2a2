#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

class QFileDevice;
class QIODevice;
class QSaveFile;

namespace porukano {

// Puts bytes into a file opened for saving and the file in the place of the
// old one, or leaves the old one byte for byte and says why. Qt 6.4's
// QSaveFile::commit() does not notice a flush that fails as it closes (the
// disk filled up): the buffered tail is dropped and the cut file replaces the
// old one. So the count of every write and the flush are checked here, and a
// shortfall cancels the save. An empty reason means the file was saved.
QString commitWhole(QSaveFile &file, QByteArrayView bytes);

// Writes bytes to a device (a stream, an open file) and flushes it; the
// reason it could not, or empty text when every byte went out. path names
// the file a device opened from a handle writes to, so that a full disk can
// be told as such.
QString writeWhole(QIODevice &device, QByteArrayView bytes, const QString &path = {});
// The same for bytes in pieces, written in their order, so that bytes held
// in several places need not be joined first.
QString writeWhole(QIODevice &device, const QList<QByteArrayView> &pieces, const QString &path = {});

// Asks for a file's written bytes to be on the disk now, before it replaces
// another; a later commit or rename then finds little left to wait for. Not
// every file system can say, and the write counts all the same.
void syncToDisk(const QFileDevice &file);

} // namespace porukano
