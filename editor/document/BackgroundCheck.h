#pragma once

#include "DataDocument.h"
#include "DataFileReport.h"
#include "Duplicates.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace porukano {

// The text decodeDataFile gives for the bytes, decoded on several threads
// where the file is UTF-8: its bytes are cut where a sequence begins, into
// pieces of about pieceBytes, each decoded on its own, as the game's decoder
// decodes its own pieces. Other files are decoded as the game decodes them.
DecodedText decodeDataFileInParallel(QByteArrayView bytes, qsizetype pieceBytes = qsizetype(4) * 1024 * 1024);

// What the game would make of a document as it stands: the report on its
// bytes, the text its encoding cannot hold (the report is then made on the
// UTF-8 bytes), and the items that stand twice.
struct FileCheck
{
    quint64 generation = 0; // the request it answers
    std::shared_ptr<const DataFileReport> report;
    QString encodingProblem;
    DuplicateReport duplicates;

    // The same, made here and now.
    static FileCheck of(const DataDocument &document, const QString &displayName, PlainFormCache *cache = nullptr);
};

// Makes the checks of a document away from the thread that asks, so that a
// list with a huge item never stalls a window: a request copies the
// document (its text is shared, not copied), and the answer comes to the
// context object's thread. Requests made while a check runs are folded into
// one, the latest; every answer carries the generation it was asked for.
// Going, it does not wait for a check that is running.
class BackgroundCheck
{
public:
    using Done = std::function<void(const FileCheck &)>;
    using Checker = std::function<FileCheck(const DataDocument &, const QString &, PlainFormCache *)>;
    // done runs in context's thread, never after this object is gone. The
    // checks are FileCheck::of unless a checker is given.
    BackgroundCheck(QObject *context, Done done, Checker checker = {});
    ~BackgroundCheck();
    BackgroundCheck(const BackgroundCheck &) = delete;
    BackgroundCheck &operator=(const BackgroundCheck &) = delete;

    // The generation of this request.
    quint64 request(const DataDocument &document, const QString &displayName);
    quint64 latestRequest() const { return m_latest; }
    // Waits until every request so far is answered (answers still arrive
    // through the context's event loop).
    void waitForIdle();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    quint64 m_latest = 0;
};

} // namespace porukano
