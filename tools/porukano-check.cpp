/*
 * Opens unbuffered files over the standard streams, passes the arguments to CheckCommand::run and
 * returns its result as the exit status.
 */
#include "CheckCommand.h"
#include "StandardOutput.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    porukano::prepareStandardStreams();
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return porukano::CheckCommand::NotPlayable;
    // Drops the program's name, so run sees only the user's arguments.
    return porukano::CheckCommand::run(QCoreApplication::arguments().mid(1), out, err);
}
