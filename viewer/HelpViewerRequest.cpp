/*
 * Turns help requests into text and back, both for the handover between two viewers and for the
 * command line. encode() writes four lines, a header, a command, a file and an empty one, and
 * decode() accepts that shape alone, returning nothing at the first deviation. parse() reads the
 * program's arguments into the same request type, so a request typed by the user and one handed
 * over are carried out alike.
 */
#include "HelpViewerRequest.h"

#include "VersionText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr QByteArrayView kHeader = "porukano-help request 2";
constexpr QByteArrayView kFinder = "finder";
constexpr QByteArrayView kContext = "context ";
constexpr QByteArrayView kFile = "file ";

// A context number as encode() writes it: an optional minus sign and at
// most ten digits, nothing else.
std::optional<int> contextNumber(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    // Ten digits are enough for the largest int, 2147483647. A ten-digit number beyond it, such as
    // 9999999999, passes here and is refused by toInt() below.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The path as encode() writes it: percent-encoded, so only printable ASCII
// without spaces, and it must name an absolute path.
std::optional<QString> helpFilePath(QByteArrayView encoded)
{
    if (encoded.isEmpty())
        return std::nullopt;
    for (const char c : encoded) {
        // Bytes above 127 fail whether char is signed or not: they are then either negative, and
        // so below the space, or greater than '~'.
        if (c <= ' ' || c > '~')
            return std::nullopt;
    }
    const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(encoded.toByteArray()));
    // Checked after decoding, since "%00" is printable ASCII in the encoded text and becomes a
    // null character only here.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(u'\0')))
        return std::nullopt;
    return path;
}

} // namespace

QByteArray HelpViewerHandover::encode() const
{
    QByteArray data = kHeader.toByteArray() + '\n';
    // The finder command carries no context number; decode() leaves that field at its default of
    // 1.
    if (request.kind == HelpViewerRequest::Kind::Finder)
        data += kFinder.toByteArray() + '\n';
    else
        data += kContext.toByteArray() + QByteArray::number(request.context) + '\n';
    data += kFile.toByteArray() + QFile::encodeName(helpFile).toPercentEncoding() + '\n';
    data += '\n';
    return data;
}

std::optional<HelpViewerHandover> HelpViewerHandover::decode(QByteArrayView data)
{
    // The size is checked before anything is copied or split, so an oversized handover costs no
    // more than this comparison.
    if (data.size() > largestSize || !data.endsWith("\n\n"))
        return std::nullopt;
    // Header, command, file, then the empty line: exactly four lines.
    const QList<QByteArray> lines = data.chopped(1).toByteArray().split('\n');
    // Chopping one newline leaves "header\ncommand\nfile\n", which splits into four pieces, the
    // last one empty. A missing or an extra line changes the count.
    if (lines.size() != 4 || lines.at(0) != kHeader || !lines.at(3).isEmpty())
        return std::nullopt;

    HelpViewerHandover handover;
    const QByteArrayView command(lines.at(1));
    if (command == kFinder) {
        handover.request.kind = HelpViewerRequest::Kind::Finder;
    } else if (command.startsWith(kContext)) {
        const std::optional<int> number = contextNumber(command.sliced(kContext.size()));
        if (!number)
            return std::nullopt;
        handover.request.kind = HelpViewerRequest::Kind::Context;
        handover.request.context = *number;
    } else {
        return std::nullopt;
    }

    const QByteArrayView file(lines.at(2));
    if (!file.startsWith(kFile))
        return std::nullopt;
    const std::optional<QString> path = helpFilePath(file.sliced(kFile.size()));
    if (!path)
        return std::nullopt;
    handover.helpFile = *path;
    return handover;
}

HelpViewerCommandLine HelpViewerCommandLine::parse(const QStringList &arguments)
{
    HelpViewerCommandLine result;

    QCommandLineParser parser;
    parser.setApplicationDescription(u"ポルカノのヘルプを表示します。"_s);
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"この説明を表示します。"_s);
    const QCommandLineOption versionOption({u"v"_s, u"version"_s}, u"バージョンを表示します。"_s);
    const QCommandLineOption contextOption(u"context"_s, u"番号 <n> のトピックを開きます。1 は目次のトピックです。"_s,
                                           u"n"_s);
    const QCommandLineOption finderOption(u"finder"_s, u"キーワードの一覧を開きます。"_s);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(contextOption);
    parser.addOption(finderOption);
    parser.addPositionalArgument(u"help-file"_s, u"ヘルプ ファイル。省略すると Game.HLP を探します。"_s,
                                 u"[help-file]"_s);

    // parse() reports a bad option to the caller, where process() would print it and end the
    // program itself.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(helpOption)) {
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.text = u"porukano-help "_s + programVersionText() + u'\n';
        return result;
    }
    if (parser.isSet(contextOption) && parser.isSet(finderOption)) {
        result.error = u"--context と --finder は一緒に使えません。"_s;
        return result;
    }
    if (parser.isSet(contextOption)) {
        bool ok = false;
        const int number = parser.value(contextOption).toInt(&ok);
        if (!ok) {
            result.error = u"--context には番号を指定してください: %1"_s.arg(parser.value(contextOption));
            return result;
        }
        // The kind needs no setting, as a request starts out as Context with topic 1, which is
        // also what a command line without options asks for.
        result.request.context = number;
    }
    if (parser.isSet(finderOption))
        result.request.kind = HelpViewerRequest::Kind::Finder;

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.error = u"ヘルプ ファイルは 1 つだけ指定してください。"_s;
        return result;
    }
    // Leaving the argument out selects the default name, but an argument given as empty text stays
    // empty and is refused below.
    result.helpFile = files.isEmpty() ? u"Game.HLP"_s : files.first();
    if (result.helpFile.isEmpty())
        result.error = u"ヘルプ ファイルの名前が空です。"_s;
    return result;
}

} // namespace porukano
