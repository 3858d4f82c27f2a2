#include "GameOptions.h"

#include "VersionText.h"

#include <QCommandLineParser>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

std::optional<QString> answerGameOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Options only before the first other argument: "porukano a.DAT --help"
    // opens a.DAT as it always did.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption versionOption(QStringList{u"v"_s, u"version"_s});
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    // An option the game does not know is part of the data file's command
    // line, not a mistake to report.
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty())
        return std::nullopt;
    if (parser.isSet(helpOption))
        return gameHelpText();
    if (parser.isSet(versionOption))
        return gameVersionText();
    return std::nullopt;
}

QString gameHelpText()
{
    return u"使い方: porukano [データファイル]\n"
           u"        porukano -h | --help | -v | --version\n"
           u"\n"
           u"ポルカノを起動します。データファイルを指定すると、それを選んだ状態で\n"
           u"ウィンドウが開きます。ゲームは F2（スタート）を押すまで始まりません。\n"
           u"\n"
           u"  データファイル  文章データファイルのパス。引数に二重引用符 (\") が\n"
           u"                  あるときは、最初の 2 つの二重引用符に挟まれた部分が\n"
           u"                  パスになります。/ で始まらないパスは、作業フォルダー\n"
           u"                  ではなくプログラムのフォルダーを基準に探します。\n"
           u"  -h, --help      この説明を表示します。\n"
           u"  -v, --version   バージョンを表示します。\n"
           u"\n"
           u"「--help」という名前のファイルは ./--help かフルパスで指定してください。\n"
           u"\n"
           u"終了コード:\n"
           u"  0  正常に終了した\n"
           u"  1  ほかのポルカノが動いていたので起動しなかった\n"_s;
}

QString gameVersionText()
{
    return u"porukano "_s + programVersionText() + u'\n';
}

} // namespace porukano
