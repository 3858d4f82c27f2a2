/*
 * Looks for the program, dictionary and voice on disk, names the packages for what is absent, and
 * builds the command for one reading. A part that is not found is an empty string, and the package
 * list and the message go by that alone. The command builder does not check for empty parts, so it
 * relies on being given a complete set.
 */
#include "SpeechCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kProgramPackage = u"open-jtalk"_s;
const QString kDictionaryPackage = u"open-jtalk-mecab-naist-jdic"_s;
const QString kVoicePackage = u"hts-voice-nitech-jp-atr503-m001"_s;

const QString kDictionaryFolder = u"/var/lib/mecab/dic/open-jtalk/naist-jdic"_s;
const QString kVoiceFile = u"/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice"_s;

QString existingFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() ? info.absoluteFilePath() : QString();
}

QString dictionaryFolder(const QString &path)
{
    // A dictionary folder without its system dictionary is of no use.
    return QFileInfo(path + u"/sys.dic"_s).isFile() ? QDir(path).absolutePath() : QString();
}

} // namespace

SpeechTools SpeechTools::installed(const QStringList &searchPath)
{
    return installedUnder(QString(), searchPath);
}

SpeechTools SpeechTools::installedUnder(const QString &root, const QStringList &searchPath)
{
    SpeechTools tools;
    // Only the program goes by searchPath; root does not affect it. The other two are root and an
    // absolute path joined as text, so an empty root means the real system folders.
    tools.program = QStandardPaths::findExecutable(u"open_jtalk"_s, searchPath);
    tools.dictionary = dictionaryFolder(root + kDictionaryFolder);
    tools.voice = existingFile(root + kVoiceFile);
    return tools;
}

QStringList SpeechTools::missingPackages() const
{
    QStringList packages;
    if (program.isEmpty())
        packages << kProgramPackage;
    if (dictionary.isEmpty())
        packages << kDictionaryPackage;
    if (voice.isEmpty())
        packages << kVoicePackage;
    return packages;
}

QString speechMissingText(const SpeechTools &tools)
{
    const QStringList packages = tools.missingPackages();
    if (packages.isEmpty())
        return {};
    QString text = u"読み上げには次のパッケージが必要です: "_s + packages.join(u", "_s);
    if (tools.voice.isEmpty())
        text += u"\n音声 "_s + kVoicePackage + u" は Debian の contrib セクションにあります。"_s;
    return text;
}

SpeechCommand openJTalkCommand(const SpeechTools &tools, const QString &text, const QString &wavPath)
{
    // Control characters and both Unicode separators become blanks one for one, so "a\nb" is sent
    // as "a b" and stays one reading.
    QString line = text;
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';

    SpeechCommand command;
    command.program = tools.program;
    command.arguments = {u"-x"_s, tools.dictionary, u"-m"_s, tools.voice, u"-ow"_s, wavPath};
    // Trimmed before the line end is added, because trimming would take that away too.
    command.standardInput = line.trimmed().toUtf8() + '\n';
    return command;
}

} // namespace porukano
