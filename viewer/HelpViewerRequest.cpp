#include "HelpViewerRequest.h"

#include "VersionText.h"

#include <QCommandLineParser>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr QByteArrayView kRequestHeader = "porukano-help request 1";

} // namespace

QByteArray HelpViewerRequest::encode() const
{
    QByteArray data = kRequestHeader.toByteArray() + '\n';
    if (kind == Kind::Finder)
        data += "finder\n";
    else
        data += "context " + QByteArray::number(context) + '\n';
    return data;
}

std::optional<HelpViewerRequest> HelpViewerRequest::decode(const QByteArray &data)
{
    const QList<QByteArray> lines = data.split('\n');
    if (lines.size() < 2 || lines.at(0) != kRequestHeader)
        return std::nullopt;
    const QByteArray &command = lines.at(1);
    HelpViewerRequest request;
    if (command == "finder") {
        request.kind = Kind::Finder;
        return request;
    }
    if (command.startsWith("context ")) {
        bool ok = false;
        const int number = command.mid(8).toInt(&ok);
        if (!ok)
            return std::nullopt;
        request.kind = Kind::Context;
        request.context = number;
        return request;
    }
    return std::nullopt;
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
        result.request.context = number;
    }
    if (parser.isSet(finderOption))
        result.request.kind = HelpViewerRequest::Kind::Finder;

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        result.error = u"ヘルプ ファイルは 1 つだけ指定してください。"_s;
        return result;
    }
    result.helpFile = files.isEmpty() ? u"Game.HLP"_s : files.first();
    if (result.helpFile.isEmpty())
        result.error = u"ヘルプ ファイルの名前が空です。"_s;
    return result;
}

} // namespace porukano
