// Rewrites the history file it is given again and again, marking its oldest
// entry a favourite and unmarking it, until it is killed: the test that
// starts it kills it at any moment of a rewrite. "saved" on standard output
// after the first rewrite tells that one rewrite is whole.
//
//   history_rewriter <history.txt>

#include "HistoryStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2)
        return 2;
    porukano::HistoryStore store(args[1]);
    if (store.entries().isEmpty())
        return 1;
    for (bool favourite = !store.entries().front().favourite, first = true;; favourite = !favourite, first = false) {
        if (!store.setFavourite({0}, favourite)) {
            std::fprintf(stderr, "history_rewriter: %s\n", qPrintable(store.lastFailure()));
            return 1;
        }
        if (first) {
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}
