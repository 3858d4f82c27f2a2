#pragma once

#include "DataFileRoutes.h"
#include "ExtraItems.h"
#include "GameFrontEnd.h"
#include "RandomSource.h"
#include "SectionTables.h"
#include "SharedValues.h"

#include <array>
#include <cstdint>
#include <optional>

namespace porukano {

// One game of four rows, each bound to a section of the data file. In
// instant mode start() draws all rows at once; in stop mode the rows spin on
// the owner's timer until each is stopped and has run on.
class ReelGame
{
public:
    static constexpr int ReelCount = 4;
    static constexpr int TickIntervalMs = 100;

    ReelGame(SharedValues &values, GameWindow &window, DataFileRoutes &files, RandomSource &random);

    // Someone to tell about frozen rows and finished games; may be null.
    void setEvents(GameEvents *events) { m_events = events; }

    // Items beside the data file's, taken at each start for that game.
    void setExtraItems(ExtraItems extra) { m_extras = std::move(extra); }
    const ExtraItems &dealtExtraItems() const { return m_dealtExtras; }
    // Where the item a row shows came from: the index into the game's extra
    // items of that row, or -1 for the data file's own.
    int drawnExtra(int row) const { return row >= 0 && row < ReelCount ? m_drawnExtra[row] : -1; }

    void start();
    // One tick of the game timer.
    void tick();
    // The Stop button of a row was pressed.
    void stopPress(int row);

    bool isSpinning() const { return m_spinning; }
    bool isStopEnabled(int row) const;
    bool isStopPressed(int row) const;
    int countdown(int row) const;
    // The section a row draws from in this game; 0 when it is not bound.
    int boundSection(int row) const;
    const SectionTables &tables() const { return m_tables; }

    static QString unexpectedErrorText();

private:
    // The steps of start(), in their order.
    std::optional<QString> findDataFile();
    void lockCommands();
    bool load(const QString &path);
    void stopModeDeal();
    void presetRunOn();
    void instantDeal();

    QString draw(int row, int section);
    void setStopEnabled(int row, bool enabled);
    void enableCommands();
    void fail(const QString &reason);
    bool isFrozen(int row) const;

    SharedValues &m_values;
    GameWindow &m_window;
    DataFileRoutes &m_files;
    RandomSource &m_random;
    GameEvents *m_events = nullptr;
    SectionTables m_tables;
    ExtraItems m_extras;
    ExtraItems m_dealtExtras;
    std::array<int, ReelCount> m_drawnExtra{-1, -1, -1, -1};

    std::array<int, ReelCount> m_bound{};
    // What each bound row's title shows, taken once at the deal.
    std::array<QString, ReelCount> m_titles;
    std::array<bool, ReelCount> m_stopPressed{};
    std::array<int, ReelCount> m_countdown{};
    std::array<bool, ReelCount> m_stopEnabled{};
    bool m_spinning = false;
    // The stop-mode deal of this game ran out of sections.
    bool m_dealFailed = false;
};

// Binds rows to sections the way every deal does: the (r + 1)-th section
// without a marker line goes to row r. Returns the section, or 0 when the
// walk runs past the last section; cursor carries the walk from row to row.
int nextDealtSection(const SectionTables &tables, int &cursor);

// The sections the deal binds to rows 0 to 3, by the walk above; 0 for each
// row from the first one the walk found no section for. Both deals of a game
// and the data file report take their rows from here.
struct DealtSections
{
    std::array<int, ReelGame::ReelCount> sections{};
    bool complete() const { return sections.back() != 0; }
};
DealtSections dealSections(const SectionTables &tables);

// One draw from a section: a uniformly chosen item followed by the section's
// suffix; a section without items yields the no-data text. An item past
// TextBounds::KeptCharacters comes as its beginning and "…".
QString drawFromSection(const SectionTables &tables, int section, RandomSource &random);

// What a row shows of a section's title, and what a draw appends of its
// suffix: at most TextBounds::KeptCharacters of each, then "…".
QString shownRowTitle(const SectionTables &tables, int section);
QString shownSuffix(const SectionTables &tables, int section);

// Why a file cannot be dealt to four rows; empty when it can.
QString dealProblem(const SectionTables &tables);

} // namespace porukano
