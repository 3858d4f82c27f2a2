/*
 * Turns a command line into one inspected data file, one report and an exit status. run() sorts
 * the arguments first, then lets help, version or a usage error end the call before a file is
 * inspected. What remains is one file name, which goes to DataFileReport::inspect() and comes back
 * out as JSON or text. A report that cannot be written outranks the verdict on the file.
 */
#include "CheckCommand.h"

#include "DataFileReport.h"
#include "PlainText.h"
#include "ReportFormat.h"
#include "VersionText.h"
#include "WholeWrite.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// False when the text did not go out whole (the disk is full, the reader
// of the pipe went away); a report cut short must not pass for a whole one.
bool write(QIODevice &device, const QString &text)
{
    return writeWhole(device, text.toUtf8()).isEmpty();
}

// The result of this write is dropped: if err fails too, the exit status is still there to tell
// the caller.
int outputFailed(QIODevice &out, QIODevice &err)
{
    write(err, u"porukano-check: 結果を書き込めませんでした（%1）\n"_s.arg(terminalSafe(out.errorString())));
    return CheckCommand::OutputFailed;
}

int wrongArguments(QIODevice &err, const QString &problem)
{
    write(err, u"porukano-check: %1\n詳しくは porukano-check --help を見てください。\n"_s.arg(terminalSafe(problem)));
    return CheckCommand::WrongArguments;
}

} // namespace

// The JSON keys and exit codes are listed by hand, so a key added in DataFileReport::toJson() or a
// value added to ExitStatus has to be added here as well.
QString CheckCommand::helpText()
{
    return u"使い方: porukano-check [--json] ファイル\n"
           u"\n"
           u"ポルカノの文章データファイルを、ゲームと同じ規則で読み込んで、\n"
           u"ゲームがどう配るかを表示します。\n"
           u"\n"
           u"  --json       結果を JSON（UTF-8）で出力します。\n"
           u"               キー: file, encoding, loaded, error, sectionCount,\n"
           u"               maxItems, sections, deal\n"
           u"               （読み込めないファイルでは encoding は null です）\n"
           u"  -h, --help   この説明を表示します。\n"
           u"  --version    バージョンを表示します。\n"
           u"  --           これより後ろはすべてファイル名として扱います。\n"
           u"\n"
           u"終了コード:\n"
           u"  0  このファイルでゲームを遊べる\n"
           u"  1  遊べない（開けない、読み込めない、4 段に配れない）\n"
           u"  2  引数が正しくない\n"
           u"  3  結果を書き込めなかった（ディスクがいっぱい、など）\n"_s;
}

QString CheckCommand::versionText()
{
    return u"porukano-check "_s + programVersionText() + u'\n';
}

int CheckCommand::run(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    bool json = false;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    QStringList files;
    for (const QString &argument : arguments) {
        // A lone "-" and an empty argument count as file names. After "--" everything does: "--
        // --json" inspects a file called --json.
        if (optionsEnded || argument == u"-"_s || !argument.startsWith(u'-')) {
            files << argument;
        } else if (argument == u"--"_s) {
            optionsEnded = true;
        } else if (argument == u"--json"_s) {
            json = true;
        } else if (argument == u"--help"_s || argument == u"-h"_s) {
            help = true;
        } else if (argument == u"--version"_s) {
            version = true;
        } else {
            // Ends the scan at once, so "--help --fnder" gives status 2 and no help.
            return wrongArguments(err, u"知らないオプションです: %1"_s.arg(argument));
        }
    }

    // Checked before the number of files, so "--help a b" still succeeds.
    if (help)
        return write(out, helpText()) ? Playable : outputFailed(out, err);
    if (version)
        return write(out, versionText()) ? Playable : outputFailed(out, err);
    if (files.isEmpty())
        return wrongArguments(err, u"調べるファイルを指定してください。"_s);
    if (files.size() > 1)
        return wrongArguments(err, u"ファイルは 1 つだけ指定してください。"_s);

    const DataFileReport report = DataFileReport::inspect(files.front());
    const bool written = json ? writeWhole(out, reportJsonText(report)).isEmpty() : write(out, reportText(report));
    if (!written)
        return outputFailed(out, err);
    return report.playable() ? Playable : NotPlayable;
}

} // namespace porukano
