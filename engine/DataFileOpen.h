#pragma once

#include "SectionReader.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace porukano {

// A file opened for reading without waiting on a FIFO or a device, then
// asked what it is: only an ordinary file is kept open. For whatever reads
// a file that a user (or someone else) may have put in its place.
struct OpenedFile
{
    enum class Refusal { None, CannotOpen, Directory, NotAFile };
    Refusal refusal = Refusal::CannotOpen;
    int error = 0;  // errno, for CannotOpen
    QString detail; // the system's words, for CannotOpen without errno
    std::unique_ptr<QFile> file;
    qint64 size = 0; // as the file was when it was opened
};

OpenedFile openOrdinaryFile(const QString &path);

// A data file opened for reading the way every reader opens it (see
// readDataFileBytes): an ordinary file of at most MaxDataFileBytes, or why not.
struct OpenedDataFile
{
    bool ok = false;
    std::unique_ptr<QFile> file;
    qint64 size = 0; // as the file was when it was opened
    QString reason;
};

OpenedDataFile openDataFile(const QString &path);

// Reads an opened file whole, to its end but within the limit.
DataFileBytes readOpenedDataFile(OpenedDataFile &opened, const QString &path);

// The bytes of an opened file a piece at a time, through one small buffer,
// so that the file is never held whole beside its text.
class FileByteSource : public ByteSource
{
public:
    FileByteSource(QFile &file, qint64 size, QString path);

    qint64 size() const override { return m_size; }
    QByteArrayView piece(qint64 at, qint64 n) override;
    QString failure() const override { return m_reason; }

private:
    QFile &m_file;
    qint64 m_size;
    QString m_path;
    QByteArray m_buffer;
    QString m_reason;
};

} // namespace porukano
