// The data file loader on arbitrary bytes, held against the reference
// reading of the same rules: a crash, a hang or any difference in the tables
// (sections, titles, suffixes, markers, items, the line behind the items,
// MaxItems, the encoding, success itself) ends the run.

#include "FuzzSupport.h"
#include "ReferenceReader.h"
#include "SectionReader.h"

#include <cstddef>
#include <cstdint>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const reference::Decoded decoded = reference::decode(bytes);
    const reference::Tables expected = reference::read(decoded.text);

    // From memory, as the editor and the tests read.
    SectionTables fromBytes;
    const LoadResult loaded = ReadSectionsFromBytes(bytes, fromBytes);
    if (fuzz::referenceEncoding(loaded.encoding) != decoded.encoding)
        fuzz::fail("the encoding differs from the reference reading");
    if (loaded.ok != expected.ok)
        fuzz::fail("the load's success differs from the reference reading",
                   u"loader: %1 (%2), reference: %3"_s.arg(loaded.ok).arg(loaded.reason).arg(expected.ok));
    if (!loaded.ok && loaded.reason.isEmpty())
        fuzz::fail("a failed load gives no reason");
    if (loaded.ok)
        fuzz::expectSameTables(expected, fromBytes, "loaded from bytes");

    // From a file by name, as a game reads: the same tables.
    SectionTables fromFile;
    const fuzz::ScratchFile scratch(bytes);
    const LoadResult read = ReadSections(scratch.path(), fromFile);
    if (read.ok != loaded.ok || read.encoding != loaded.encoding)
        fuzz::fail("reading the file by name differs from reading its bytes", read.reason);
    if (read.ok)
        fuzz::expectSameTables(expected, fromFile, "loaded from a file");
    return 0;
}
