#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace porukano {

// What the help viewer is asked to show: a topic by its context number
// (1 is the contents topic), or the keyword index.
struct HelpViewerRequest
{
    enum class Kind { Context, Finder };

    Kind kind = Kind::Context;
    int context = 1;

    bool operator==(const HelpViewerRequest &) const = default;
};

// What a later viewer hands to the one already showing the help file: its
// request, and the help file it is for. The viewer that takes it trusts
// nothing in it: only a whole, well-formed handover for its own help file is
// carried out.
struct HelpViewerHandover
{
    HelpViewerRequest request;
    QString helpFile; // located: absolute, links resolved

    bool operator==(const HelpViewerHandover &) const = default;

    // A handover is never longer than this, even for the longest path.
    static constexpr qsizetype largestSize = qsizetype(16) * 1024;

    // Text lines ending in an empty line; the path percent-encoded, so that
    // no byte of it can end a line.
    QByteArray encode() const;
    // The whole handover, up to and including its empty last line, and
    // nothing after it.
    static std::optional<HelpViewerHandover> decode(QByteArrayView data);
};

// The viewer's command line:
//   porukano-help [--context N | --finder] [--] [help file]
// Without a help file it shows "Game.HLP" from its own places.
struct HelpViewerCommandLine
{
    HelpViewerRequest request;
    QString helpFile;
    // Set when the command line is wrong; the text says why, in Japanese.
    QString error;
    // --help or --version: print this text and end.
    QString text;

    static HelpViewerCommandLine parse(const QStringList &arguments);
};

} // namespace porukano
