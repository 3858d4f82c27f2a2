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

    // The form in which one viewer hands a request to another.
    QByteArray encode() const;
    static std::optional<HelpViewerRequest> decode(const QByteArray &data);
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
