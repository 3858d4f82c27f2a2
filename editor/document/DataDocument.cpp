#include "DataDocument.h"

#include "SectionReader.h"
#include "SectionTables.h"
#include "Utf8Lines.h"
#include "WholeWrite.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <future>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// The line end that most lines of a file have; new lines get it.
LineEnd commonLineEnd(const DocumentContent &content, LineEnd fallback)
{
    int crlf = 0, lf = 0, cr = 0;
    for (const DocumentSection &section : content.sections) {
        for (const DocumentLine &line : section.lines()) {
            crlf += line.end == LineEnd::CrLf;
            lf += line.end == LineEnd::Lf;
            cr += line.end == LineEnd::Cr;
        }
    }
    if (crlf == 0 && lf == 0 && cr == 0)
        return fallback;
    if (crlf >= lf && crlf >= cr)
        return LineEnd::CrLf;
    return lf >= cr ? LineEnd::Lf : LineEnd::Cr;
}

QString quoted(const QString &text)
{
    constexpr int shown = 30;
    return u"「%1」"_s.arg(shortQuote(text, shown));
}

// How a message names a line of section s.
QString lineLabel(const DocumentContent &content, int s, const DocumentSection &section, int line, EditFocus &where)
{
    where.section = s;
    const QString in = sectionLabel(content, s);
    const DocumentLine &l = section.lines()[line];
    switch (l.role) {
    case LineRole::Item:
        for (int k = 0; k < section.itemCount(); ++k) {
            if (section.itemLine(k) == line) {
                where.item = k;
                return u"%1の項目 %2%3"_s.arg(in, QString::number(k + 1), quoted(l.text));
            }
        }
        break;
    case LineRole::Comment:
        for (int c = 0; c < section.commentCount(); ++c)
            if (section.commentLine(c) == line)
                where.comment = c;
        return u"%1のコメント%2"_s.arg(in, quoted(l.text));
    case LineRole::Title:
        return u"セクション %1 のタイトル%2"_s.arg(QString::number(s + 1), quoted(l.text.sliced(1)));
    case LineRole::Suffix:
        return u"%1の接尾語%2"_s.arg(in, quoted(l.text.sliced(1)));
    case LineRole::Marker:
    case LineRole::Terminator:
        break;
    }
    return u"%1の行%2"_s.arg(in, quoted(l.text));
}

QString keptOrNot(const QString &path)
{
    return QFileInfo::exists(path) ? u"元のファイルはそのままです。"_s : u"ファイルは作られていません。"_s;
}

// Why a line cannot be written in an encoding, with the look-alike that
// can, when there is one.
void describeUnencodable(const DocumentContent &content, int s, int line, TextEncoding encoding,
                         DataDocument::Encoded &result)
{
    const DocumentSection &section = content.sections[s];
    const DocumentLine &l = section.lines()[line];
    const QString character = firstUnencodable(encoding, l.text);
    const QString where = lineLabel(content, s, section, line, result.where);
    result.problem = u"%1には、%2 で書けない文字「%3」があります。その文字を消すか、ほかの文字に換えてください。"_s.arg(
        where, describeEncoding(encoding), character);
    const QString lookAlike = encodableLookAlike(encoding, l.text);
    if (!lookAlike.isEmpty()) {
        const bool heading = l.role == LineRole::Title || l.role == LineRole::Suffix;
        result.safeForm = heading ? lookAlike.sliced(1) : lookAlike;
        result.problem += u"「%1」にすれば書けます。"_s.arg(result.safeForm);
    }
    if (encoding == TextEncoding::ShiftJis)
        result.problem += u"名前を付けて保存で UTF-8 を選べば、そのままでも書けます。"_s;
}

// Whether the file holds exactly these bytes, read a block at a time so
// that a huge file is never held twice. Read as the game reads: an
// ordinary file, opened for reading only.
bool holdsBytes(const QString &path, const QList<QByteArrayView> &pieces, qsizetype size)
{
    constexpr qsizetype kBlock = qsizetype(4) * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (const QByteArrayView piece : pieces) {
        for (qsizetype at = 0; at < piece.size();) {
            const qsizetype n = std::min(kBlock, piece.size() - at);
            if (file.read(block.data(), n) != n || QByteArrayView(block).first(n) != piece.sliced(at, n))
                return false;
            at += n;
        }
    }
    char extra = 0;
    return file.read(&extra, 1) == 0;
}

} // namespace

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = info.st_size;
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.statusChanged = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.statusChanged = info.metadataChangeTime().toMSecsSinceEpoch();
#endif
    return stamp;
}

DataDocument::DataDocument() = default;

DataDocument DataDocument::emptyTemplate()
{
    const QString text = u"=いつ\n*****\n=どこで\n@で\n*****\n=だれが\n@が\n*****\n=何をした\n*****\n"_s;
    return fromTemplate(text.toUtf8());
}

DataDocument DataDocument::fromTemplate(QByteArrayView bytes)
{
    DataDocument document = fromBytes(bytes);
    for (DocumentSection &section : document.m_content.sections) {
        QList<DocumentLine> lines = section.lines();
        for (DocumentLine &line : lines) {
            line.raw.clear();
            line.hasRaw = false;
            line.end = LineEnd::None;
        }
        section.replaceLines(std::move(lines));
    }
    document.m_content.endsWithLineEnd = true;
    document.m_format = DataFileFormat::newFileDefault();
    document.m_formatFixed = false;
    document.m_readFormat.reset();
    return document;
}

DataDocument DataDocument::fromBytes(QByteArrayView bytes, const QString &path)
{
    const QByteArray owned = bytes.toByteArray();
    if (std::optional<DataDocument> document = fromUtf8(owned, path))
        return std::move(*document);
    return fromDecoded(owned, decodeDataFile(owned), path);
}

std::optional<DataDocument> DataDocument::fromUtf8(const QByteArray &bytes, const QString &path)
{
    // The loader's order: a UTF-16 mark decides first, then the UTF-8 mark,
    // then bytes that are UTF-8 throughout are UTF-8.
    if (bytes.startsWith(byteOrderMark(TextEncoding::Utf16LE))
        || bytes.startsWith(byteOrderMark(TextEncoding::Utf16BE)))
        return std::nullopt;
    const QByteArray mark = byteOrderMark(TextEncoding::Utf8);
    DataFileFormat format;
    format.encoding = TextEncoding::Utf8;
    format.byteOrderMark = bytes.startsWith(mark);
    const std::optional<Utf8Lines> lines = readUtf8Lines(bytes, format.byteOrderMark ? mark.size() : 0);
    if (!lines)
        return std::nullopt;
    DataDocument document;
    document.m_path = path;
    document.m_content = contentFromLines(lines->lines, &lines->raw, &lines->ends);
    format.lineEnd = commonLineEnd(document.m_content, LineEnd::Lf);
    document.m_format = format;
    document.m_formatFixed = true;
    document.m_readFormat = format;
    document.m_linesDecodeAlone = true;
    return document;
}

DataDocument DataDocument::fromDecoded(const QByteArray &bytes, const DecodedText &decoded, const QString &path)
{
    DataDocument document;
    document.m_path = path;
    DataFileFormat format;
    format.encoding = decoded.encoding;
    const QByteArray mark = byteOrderMark(decoded.encoding);
    format.byteOrderMark = !mark.isEmpty() && bytes.startsWith(mark);
    QList<LineEnd> rawEnds;
    const QList<LineBytes> raw =
        splitRawLines(bytes, format.byteOrderMark ? mark.size() : 0, decoded.encoding, &rawEnds);
    document.m_content = contentFromLines(splitTextLines(decoded.text), &raw, &rawEnds);
    format.lineEnd =
        commonLineEnd(document.m_content, decoded.encoding == TextEncoding::ShiftJis ? LineEnd::CrLf : LineEnd::Lf);
    document.m_format = format;
    document.m_formatFixed = true;
    document.m_readFormat = format;
    return document;
}

DataDocument::OpenResult DataDocument::open(const QString &path)
{
    OpenResult result;
    // Taken before the bytes are read: a write while they are read then
    // shows as a change, never the other way round.
    const DiskStamp stamp = DiskStamp::of(path);
    const DataFileBytes read = readDataFileBytes(path);
    if (!read.ok) {
        result.reason = read.reason;
        return result;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (std::optional<DataDocument> utf8 = fromUtf8(read.bytes, absolute)) {
        *this = std::move(*utf8);
    } else {
        const DecodedText decoded = decodeDataFile(read.bytes);
        if (!decoded.ok) {
            result.reason = decoded.reason;
            return result;
        }
        *this = fromDecoded(read.bytes, decoded, absolute);
    }
    m_stamp = stamp;
    m_savedContent = m_content;
    m_savedFormat = m_format;
    result.ok = true;
    return result;
}

// How the lines of a content are written in a form: which lines keep the
// bytes they were read from, and the line end behind each line.
struct DataDocument::WriteRule
{
    bool original = false; // the form the lines were read in
    LineEnd fallbackEnd = LineEnd::Lf;
    bool endsWithLineEnd = true;

    WriteRule(const DataDocument &document, const DataFileFormat &format)
        : original(document.m_readFormat && format == *document.m_readFormat)
        , fallbackEnd(format.lineEnd == LineEnd::None ? LineEnd::Lf : format.lineEnd)
        , endsWithLineEnd(document.m_content.endsWithLineEnd)
    {
    }
    bool keepsBytes(const DocumentLine &line) const { return original && line.hasRaw; }
    LineEnd endOf(const DocumentLine &line, bool last) const
    {
        // An empty last line without a line end would not be a line at
        // all when the file is read again.
        if (last && !endsWithLineEnd && !line.text.isEmpty())
            return LineEnd::None;
        // Lines keep their own line ends only in the form they were read in.
        return original && line.end != LineEnd::None ? line.end : fallbackEnd;
    }
};

DataDocument::Encoded DataDocument::encode(const DataFileFormat &format) const
{
    EncodedPieces pieces;
    Encoded result = encodePieces(format, pieces);
    if (!result.ok)
        return result;
    result.bytes.reserve(pieces.size);
    for (const QByteArrayView piece : pieces.views)
        result.bytes += piece;
    return result;
}

DataDocument::Encoded DataDocument::encodePieces(const DataFileFormat &format, EncodedPieces &pieces) const
{
    Encoded result;
    const WriteRule rule(*this, format);
    const bool wide = format.encoding == TextEncoding::Utf16LE || format.encoding == TextEncoding::Utf16BE;
    // Views into bytes that live as long as the pieces: the lines' own, and
    // those made here (a QByteArray keeps its data where it is when the list
    // that holds it grows).
    const auto put = [&pieces](QByteArrayView bytes) {
        if (bytes.isEmpty())
            return;
        pieces.views.append(bytes);
        pieces.size += bytes.size();
    };
    const auto made = [&](QByteArray bytes) {
        pieces.made.append(std::move(bytes));
        put(pieces.made.last());
    };
    QByteArrayView ends[4];
    for (const LineEnd end : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr}) {
        pieces.made.append(lineEndBytes(format.encoding, end));
        ends[int(end)] = pieces.made.last();
    }
    if (format.byteOrderMark || wide)
        made(byteOrderMark(format.encoding));

    const int n = m_content.sectionCount();
    for (int s = 0; s < n; ++s) {
        const QList<DocumentLine> &lines = m_content.sections[s].lines();
        for (int i = 0; i < lines.size(); ++i) {
            const DocumentLine &line = lines[i];
            if (rule.keepsBytes(line)) {
                put(line.raw.view());
            } else if (auto bytes = encodeExactly(format.encoding, line.text)) {
                made(std::move(*bytes));
            } else {
                describeUnencodable(m_content, s, i, format.encoding, result);
                return result;
            }
            put(ends[int(rule.endOf(line, s == n - 1 && i == lines.size() - 1))]);
        }
    }
    result.ok = true;
    return result;
}

QString DataDocument::readBackTextDifference(const DataFileFormat &format) const
{
    // The text the bytes decode to: every line's bytes give back its text
    // (each line was either checked when it was encoded, or read from bytes
    // that decode on their own to it), and the line ends are ASCII.
    const WriteRule rule(*this, format);
    static const QString endText[4] = {QString(), u"\r\n"_s, u"\n"_s, u"\r"_s};
    qsizetype units = 0;
    for (const DocumentSection &section : m_content.sections)
        for (const DocumentLine &line : section.lines())
            units += line.text.size() + 2;
    QString text;
    text.reserve(units);
    const int n = m_content.sectionCount();
    for (int s = 0; s < n; ++s) {
        const QList<DocumentLine> &lines = m_content.sections[s].lines();
        for (int i = 0; i < lines.size(); ++i) {
            text += lines[i].text;
            text += endText[int(rule.endOf(lines[i], s == n - 1 && i == lines.size() - 1))];
        }
    }
    SectionTables tables;
    return tablesDifference(m_content, ReadSectionsFromText(std::move(text), tables), tables);
}

DataDocument::SaveResult DataDocument::save(SaveMode mode)
{
    return saveAs(m_path, m_format, mode);
}

DiskChange DataDocument::diskChange() const
{
    if (m_path.isEmpty() || !m_stamp)
        return DiskChange::None;
    const DiskStamp now = DiskStamp::of(m_path);
    if (now == *m_stamp)
        return DiskChange::None;
    return now.exists ? DiskChange::Changed : DiskChange::Removed;
}

DataDocument::SaveResult DataDocument::saveAs(const QString &path, const DataFileFormat &requested, SaveMode mode)
{
    SaveResult result;
    const DataFileFormat format = requested;
    const bool samePath = !m_path.isEmpty() && QFileInfo(path).absoluteFilePath() == m_path;
    if (samePath && m_stamp) {
        const DiskStamp now = DiskStamp::of(path);
        if (now != *m_stamp && now.exists && mode == SaveMode::RefuseIfChanged) {
            result.changedElsewhere = true;
            result.message = u"ファイルは、読み込んだ後でほかのプログラムに変更されています: %1\n"
                             u"上書きすると、その変更は失われます。保存しませんでした。"_s.arg(path);
            return result;
        }
        if (now == *m_stamp && format == m_savedFormat && m_content == m_savedContent) {
            // Nothing to write: the file keeps its bytes, its time and its
            // inode, and a program watching it sees no change.
            result.ok = true;
            return result;
        }
    }
    EncodedPieces pieces;
    const Encoded encoded = encodePieces(format, pieces);
    if (!encoded.ok) {
        result.message = encoded.problem + u"\n保存しませんでした。"_s;
        result.where = encoded.where;
        return result;
    }
    if (pieces.size > MaxDataFileBytes) {
        result.message =
            u"このまま保存すると、ゲームには大きすぎて読めないファイルになります（%1 バイト、上限は %2 バイト）。\n"
            u"保存しませんでした。"_s.arg(pieces.size)
                .arg(MaxDataFileBytes);
        return result;
    }
    // How the game will read the bytes is worked out while they are being
    // written, and the new file takes the old one's place only when it
    // reads back as the editor shows it. A file whose lines all decode on
    // their own as they were written is read back from its text; any other
    // (Shift_JIS, whose bytes could pass for UTF-8, and lines kept from a
    // file that did not decode cleanly) from its bytes, as the game reads
    // them.
    const bool byText =
        format.encoding != TextEncoding::ShiftJis && (m_linesDecodeAlone || !WriteRule(*this, format).original);
    std::future<QString> difference;
    if (byText) {
        difference = std::async(std::launch::async, [this, format] { return readBackTextDifference(format); });
    } else {
        QByteArray bytes;
        bytes.reserve(pieces.size);
        for (const QByteArrayView piece : pieces.views)
            bytes += piece;
        std::promise<QString> now;
        now.set_value(readBackDifference(m_content, bytes));
        difference = now.get_future();
    }
    const auto refuseIfDifferent = [&](QString reason) {
        if (reason.isEmpty())
            return false;
        result.message =
            u"このまま保存すると、ゲームはエディターに見えているとおりには読みません。%1\n保存しませんでした。"_s.arg(
                reason);
        return true;
    };

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        (void)difference.get();
        result.message = u"ファイルに書き込めません（%1）: %2\n%3"_s.arg(file.errorString(), path, keptOrNot(path));
        return result;
    }
    if (const QString reason = writeWhole(file, pieces.views, path); !reason.isEmpty()) {
        (void)difference.get();
        file.cancelWriting();
        file.commit();
        result.message = u"ファイルを保存できませんでした（%1）: %2\n%3"_s.arg(reason, path, keptOrNot(path));
        return result;
    }
    if (refuseIfDifferent(difference.get())) {
        file.cancelWriting();
        file.commit();
        return result;
    }
    if (!file.commit()) {
        result.message =
            u"ファイルを保存できませんでした（%1）: %2\n%3"_s.arg(file.errorString(), path, keptOrNot(path));
        return result;
    }

    // The file on disk is read once more, as the game will read it.
    if (!holdsBytes(path, pieces.views, pieces.size)) {
        result.message = u"保存したファイルを読み直すと、書いた内容と違います: %1"_s.arg(path);
        return result;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_format = format;
    m_formatFixed = true;
    m_stamp = DiskStamp::of(m_path);
    m_savedContent = m_content;
    m_savedFormat = format;
    result.ok = true;
    result.written = true;
    return result;
}

QString readBackDifference(const DocumentContent &content, QByteArrayView bytes)
{
    SectionTables tables;
    return tablesDifference(content, ReadSectionsFromBytes(bytes, tables), tables);
}

QString tablesDifference(const DocumentContent &content, const LoadResult &load, const SectionTables &tables)
{
    if (!load.ok)
        return u"ゲームがファイルを読み込めなくなります: %1"_s.arg(load.reason);
    if (tables.sectionCount() != content.sectionCount()) {
        return u"セクションの数が %1 個ではなく %2 個になります。"_s.arg(content.sectionCount())
            .arg(tables.sectionCount());
    }
    for (int s = 0; s < content.sectionCount(); ++s) {
        const DocumentSection &section = content.sections[s];
        const int t = s + 1;
        const QString in = sectionLabel(content, s);
        if (tables.rowTitle(t) != section.title())
            return u"%1のタイトルが%2になります。"_s.arg(in, quoted(tables.rowTitle(t)));
        if (tables.itemSuffix(t) != section.suffix())
            return u"%1の接尾語が%2になります。"_s.arg(in, quoted(tables.itemSuffix(t)));
        if (tables.isDealt(t) == section.isMarked())
            return u"%1の「使わない」の印が変わります。"_s.arg(in);
        if (tables.itemCount(t) != section.itemCount()) {
            return u"%1の項目が %2 個ではなく %3 個になります。"_s.arg(in, QString::number(section.itemCount()),
                                                                       QString::number(tables.itemCount(t)));
        }
        for (int k = 0; k < section.itemCount(); ++k) {
            if (tables.itemText(t, k + 1) != section.item(k)) {
                return u"%1の項目 %2%3が%4になります。"_s.arg(in, QString::number(k + 1), quoted(section.item(k)),
                                                              quoted(tables.itemText(t, k + 1)));
            }
        }
    }
    return {};
}

} // namespace porukano
