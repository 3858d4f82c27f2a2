#include "DataDocument.h"

#include "SectionReader.h"
#include "SectionTables.h"
#include "Utf8Lines.h"

#include <QFileInfo>
#include <QSaveFile>

#include <future>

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

QString keptOrNot(const QString &path)
{
    return QFileInfo::exists(path) ? u"元のファイルはそのままです。"_s : u"ファイルは作られていません。"_s;
}

} // namespace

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

std::optional<DataDocument> DataDocument::fromUtf8(const QByteArray &bytes, const QString &path,
                                                   const std::stop_token &stop, const Utf8Scan *scan)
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
    const std::optional<Utf8Lines> lines = readUtf8Lines(bytes, format.byteOrderMark ? mark.size() : 0, stop, scan);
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

DataDocument::OpenResult DataDocument::open(const QString &path, const WorkControl &control)
{
    OpenResult result;
    // Taken before the bytes are read: a write while they are read then
    // shows as a change, never the other way round.
    const DiskStamp stamp = DiskStamp::of(path);
    // Where the lines end and what they decode to is counted as each block
    // comes in, while its bytes are still in the cache.
    std::optional<Utf8Scan> scan;
    BlockWatch watch;
    watch.sized = [&scan](qsizetype size) { scan.emplace(size); };
    watch.seen = [&scan](qsizetype offset, QByteArrayView block) { scan->see(offset, block); };
    const DataFileBytes read = readFileBytes(path, control, result.stopped, &watch);
    if (result.stopped || control.stopsAt(WorkStep::Read)) {
        result.stopped = true;
        return result;
    }
    if (!read.ok) {
        result.reason = read.reason;
        return result;
    }
    // Read into a document of its own: one that is stopped, or that cannot
    // be read, leaves this one as it was.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::optional<DataDocument> opened =
        fromUtf8(read.bytes, absolute, control.stop, watch.whole && scan ? &*scan : nullptr);
    if (control.stopRequested()) {
        result.stopped = true;
        return result;
    }
    if (!opened) {
        const DecodedText decoded = decodeDataFile(read.bytes);
        if (!decoded.ok) {
            result.reason = decoded.reason;
            return result;
        }
        opened = fromDecoded(read.bytes, decoded, absolute);
    }
    if (control.stopsAt(WorkStep::Decoded)) {
        result.stopped = true;
        return result;
    }
    *this = std::move(*opened);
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
                Unencodable problem;
                describeUnencodable(m_content, s, i, format.encoding, problem);
                result.problem = problem.problem;
                result.safeForm = problem.safeForm;
                result.where = problem.where;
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

DataDocument::SaveResult DataDocument::save(SaveMode mode, const WorkControl &control)
{
    return saveAs(m_path, m_format, mode, control);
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

DataDocument::SaveResult DataDocument::saveAs(const QString &path, const DataFileFormat &requested, SaveMode mode,
                                              const WorkControl &control)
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
    if (control.stopsAt(WorkStep::Encoded)) {
        result.stopped = true;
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
    // A stopped save leaves no new file behind, and the old one as it was.
    const auto stopWriting = [&] {
        if (difference.valid())
            (void)difference.get();
        file.cancelWriting();
        file.commit();
        result.stopped = true;
    };
    bool stopped = false;
    if (const QString reason = writePieces(file, pieces.views, path, control, stopped); !reason.isEmpty()) {
        (void)difference.get();
        file.cancelWriting();
        file.commit();
        result.message = u"ファイルを保存できませんでした（%1）: %2\n%3"_s.arg(reason, path, keptOrNot(path));
        return result;
    }
    if (stopped || control.stopsAt(WorkStep::Written)) {
        stopWriting();
        return result;
    }
    if (refuseIfDifferent(difference.get())) {
        file.cancelWriting();
        file.commit();
        return result;
    }
    if (control.stopsAt(WorkStep::Checked)) {
        stopWriting();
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

} // namespace porukano
