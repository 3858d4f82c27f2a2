#pragma once

#include "DataFileFormat.h"
#include "DocumentContent.h"
#include "DocumentEdits.h"
#include "FileWork.h"
#include "SaveChecks.h"
#include "SectionReader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace porukano {

class Utf8Scan;

// A data file as the editor holds it: its content, the file it came from
// and the form of its bytes. A file opened and written again unchanged gives
// the same bytes; a changed one keeps its encoding and line ends, and only
// the lines that changed are written anew.
class DataDocument
{
public:
    // An empty file that has no name yet.
    DataDocument();

    // The four rows いつ, どこで (suffix で), だれが (suffix が), 何をした,
    // without items, not yet saved anywhere.
    static DataDocument emptyTemplate();
    // A new, nameless file with the content of a starter file; nothing of
    // the starter's own bytes is kept, so it can be written in any form.
    static DataDocument fromTemplate(QByteArrayView bytes);
    // The content of a file's bytes, read as the game reads them, with the
    // file's own bytes kept for writing it again.
    static DataDocument fromBytes(QByteArrayView bytes, const QString &path = {});

    struct OpenResult
    {
        bool ok = false;
        QString reason;       // for the player, when ok is false
        bool stopped = false; // the caller stopped it; the document is as it was
    };
    // Replaces this document with the file at path; a read that fails or is
    // stopped leaves it as it was.
    OpenResult open(const QString &path, const WorkControl &control = {});

    const QString &path() const { return m_path; }
    bool isUntitled() const { return m_path.isEmpty(); }
    // The form the file is written in. A nameless file gets its form when it
    // is first saved; one read from a file keeps the form it was read in
    // until it is saved in another.
    const DataFileFormat &format() const { return m_format; }
    bool formatIsFixed() const { return m_formatFixed; }

    const DocumentContent &content() const { return m_content; }
    void setContent(DocumentContent content) { m_content = std::move(content); }

    // The bytes of the file in a form, or why they cannot be written: text
    // that the encoding cannot hold, named with its section and item.
    struct Encoded
    {
        bool ok = false;
        QByteArray bytes;
        QString problem;
        QString safeForm; // the named text with look-alikes that can be written
        EditFocus where;
    };
    Encoded encode() const { return encode(m_format); }
    Encoded encode(const DataFileFormat &format) const;

    struct SaveResult
    {
        bool ok = false;
        QString message; // for the player, when ok is false
        EditFocus where; // the text that stopped the save, if one did
        // Refused because another program changed the file since it was
        // read or saved here; saving with Overwrite writes it all the same.
        bool changedElsewhere = false;
        // False for a save that had nothing to write: the file already
        // holds these very bytes, and is left as it is (same time, same
        // inode).
        bool written = false;
        // The caller stopped it before the new file took the old one's
        // place: nothing was written, and no new file is left behind.
        bool stopped = false;
    };
    enum class SaveMode : quint8 { RefuseIfChanged, Overwrite };
    // Writes the file atomically where it came from: a failed save leaves
    // the old file as it was.
    SaveResult save(SaveMode mode = SaveMode::RefuseIfChanged, const WorkControl &control = {});
    // The same to another file, in the form given, which from then on is the
    // file's form. In the form the file was read in, the lines that did not
    // change keep their very bytes; in another, every line is written anew.
    // A save to the file that was read never overwrites it when another
    // program has changed it since, unless asked to.
    SaveResult saveAs(const QString &path, const DataFileFormat &format, SaveMode mode = SaveMode::RefuseIfChanged,
                      const WorkControl &control = {});

    // Whether the file has been changed or removed on disk since this
    // document read or saved it; None for a file that has no name.
    DiskChange diskChange() const;
    // The stamp of the file as it was read or last saved.
    const std::optional<DiskStamp> &diskStamp() const { return m_stamp; }

private:
    struct WriteRule;
    // The bytes of the file as views, in order, and the bytes made for them.
    struct EncodedPieces
    {
        QList<QByteArray> made;
        QList<QByteArrayView> views;
        qsizetype size = 0;
    };
    Encoded encodePieces(const DataFileFormat &format, EncodedPieces &pieces) const;
    // readBackDifference of the bytes of format, told from the text they
    // decode to.
    QString readBackTextDifference(const DataFileFormat &format) const;

    // A file that is UTF-8 throughout, read in one pass (spared what the
    // scan made while the bytes were read, when there is one); nothing for
    // any other.
    static std::optional<DataDocument> fromUtf8(const QByteArray &bytes, const QString &path,
                                                const std::stop_token &stop = {}, const Utf8Scan *scan = nullptr);
    static DataDocument fromDecoded(const QByteArray &bytes, const DecodedText &decoded, const QString &path);

    QString m_path;
    DataFileFormat m_format = DataFileFormat::newFileDefault();
    bool m_formatFixed = false;
    // The form of the bytes that lines read from the file keep; nothing for
    // a file that was never read.
    std::optional<DataFileFormat> m_readFormat;
    // Whether every line's bytes, as they were read, decode on their own to
    // its text.
    bool m_linesDecodeAlone = false;
    DocumentContent m_content;
    // The file as it was read or last saved: its stamp, its content and its
    // form, so that a save can tell whether the file changed elsewhere and
    // whether there is anything to write.
    std::optional<DiskStamp> m_stamp;
    DocumentContent m_savedContent;
    DataFileFormat m_savedFormat;
};

} // namespace porukano
