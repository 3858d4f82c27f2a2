#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace porukano {

// Where the parts of Open JTalk are, and which of them are missing. They come
// from three Debian packages, none of which the game requires: without them
// the reading-aloud commands are simply unavailable.
struct SpeechTools
{
    QString program;    // open_jtalk
    QString dictionary; // the MeCab dictionary folder
    QString voice;      // the .htsvoice file

    // The tools as installed by Debian's packages, each left empty when it
    // is not found. searchPath is the PATH to look for the program in; empty
    // means the process's own PATH.
    static SpeechTools installed(const QStringList &searchPath = {});
    // The same, with the dictionary and voice looked for under root (a test
    // folder standing in for "/").
    static SpeechTools installedUnder(const QString &root, const QStringList &searchPath);

    bool isComplete() const { return !program.isEmpty() && !dictionary.isEmpty() && !voice.isEmpty(); }
    // The Debian packages that would supply the missing parts.
    QStringList missingPackages() const;
};

// Why reading aloud is unavailable, for a tooltip: which packages to
// install, and that the voice lives in Debian's contrib section. Empty when
// nothing is missing.
QString speechMissingText(const SpeechTools &tools);

// One run of the speech program: no shell is involved, and the text travels
// on standard input, never on the command line, so that nothing in a data
// file can become an option or a second command.
struct SpeechCommand
{
    QString program;
    QStringList arguments;
    QByteArray standardInput;
};

// Open JTalk speaking text into a WAV file at wavPath. The text is made one
// line (Open JTalk reads line by line) and sent as UTF-8.
SpeechCommand openJTalkCommand(const SpeechTools &tools, const QString &text, const QString &wavPath);

} // namespace porukano
