// The reel game driven by fuzzed settings, a fuzzed data file and a fuzzed
// sequence of Stop presses, ticks and Start commands, through a window that
// checks every call it gets:
//   - every row shows its section's title and an item of its section with the
//     section's suffix (the sections as the reference reading deals them);
//   - the timer runs exactly while the rows spin, and the three commands are
//     locked exactly then;
//   - once all four Stop buttons are pressed, the game ends within the
//     longest run-on the settings allow, and the commands come back.
// The input's last bytes hold the settings and the events; the rest is the
// data file, so the data file seeds serve here too.

#include "FuzzSupport.h"
#include "ReelGame.h"
#include "ReferenceReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

namespace {

// The longest run-on a game may take, whatever the stored setting says.
constexpr int kLongestRunOn = 20;

class CheckingWindow final : public GameWindow
{
public:
    explicit CheckingWindow(const reference::Tables &tables)
    {
        // Row r draws from the (r + 1)-th section without a marker line.
        int row = 0;
        for (const reference::Section &section : tables.sections) {
            if (row == ReelGame::ReelCount)
                break;
            if (section.used)
                m_sections[row++] = &section;
        }
    }

    void setRowTitle(int row, const QString &text) override
    {
        checkRow(row);
        if (!text.isEmpty() && (!m_sections[row] || text != m_sections[row]->title))
            fuzz::fail("a row shows a title that is not its section's", fuzz::visible(text));
    }
    void setRowItem(int row, const QString &text) override
    {
        checkRow(row);
        if (text.isEmpty())
            return; // the instant deal empties the cells first
        const reference::Section *section = m_sections[row];
        if (!section)
            fuzz::fail("a row that has no section shows an item", fuzz::visible(text));
        if (!text.endsWith(section->suffix))
            fuzz::fail("a row shows an item without its section's suffix", fuzz::visible(text));
        const QString item = text.chopped(section->suffix.size());
        const bool known =
            section->items.isEmpty() ? item == SectionTables::noDataText() : section->items.contains(item);
        if (!known)
            fuzz::fail("a row shows an item that is not in its section", fuzz::visible(text));
    }
    void setStopEnabled(int row, bool enabled) override
    {
        checkRow(row);
        stopEnabled[row] = enabled;
    }
    void setCommandEnabled(GameCommand command, bool enabled) override
    {
        commandEnabled[static_cast<std::size_t>(command)] = enabled;
    }
    void setTimerRunning(bool running, int intervalMs) override
    {
        if (intervalMs != ReelGame::TickIntervalMs)
            fuzz::fail("the timer is asked for another interval");
        timerRunning = running;
    }
    void showMessage(const QString &text, const QString &detail) override
    {
        if (text != ReelGame::unexpectedErrorText() || detail.isEmpty())
            fuzz::fail("a failure is shown without its message or its reason", text + u" / "_s + detail);
        ++messages;
    }

    bool commandsEnabled() const { return commandEnabled[0] && commandEnabled[1] && commandEnabled[2]; }
    bool commandsDisabled() const { return !commandEnabled[0] && !commandEnabled[1] && !commandEnabled[2]; }

    std::array<bool, ReelGame::ReelCount> stopEnabled{};
    std::array<bool, 3> commandEnabled{true, true, true};
    bool timerRunning = false;
    int messages = 0;

private:
    static void checkRow(int row)
    {
        if (row < 0 || row >= ReelGame::ReelCount)
            fuzz::fail("the game names a row that does not exist");
    }

    std::array<const reference::Section *, ReelGame::ReelCount> m_sections{};
};

// One data file, chosen at first or only once Start asks for one.
class FixedFile final : public DataFileRoutes
{
public:
    FixedFile(QString path, bool chosen) : m_path(std::move(path)), m_chosen(chosen) {}
    std::optional<QString> findCurrentFile() override { return m_chosen ? std::optional(m_path) : std::nullopt; }
    std::optional<QString> askDataFile(const QString &, DataFileMode) override { return m_path; }
    void makeCurrent(const QString &path) override
    {
        if (path != m_path)
            fuzz::fail("the game makes another file current than the one chosen");
        m_chosen = true;
    }

private:
    QString m_path;
    bool m_chosen;
};

class FuzzedRandom final : public RandomSource
{
public:
    explicit FuzzedRandom(std::uint64_t seed) : m_state(seed) {}
    double next() override
    {
        // splitmix64, cut to the 53 bits a double holds: 0 <= x < 1.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t m_state;
};

void checkState(const ReelGame &game, const CheckingWindow &window)
{
    if (game.isSpinning() != window.timerRunning)
        fuzz::fail("the timer runs while the rows stand, or stands while they spin");
    if (game.isSpinning() ? !window.commandsDisabled() : !window.commandsEnabled())
        fuzz::fail("the commands are not locked exactly while the rows spin");
    if (!game.isSpinning())
        for (int r = 0; r < ReelGame::ReelCount; ++r)
            if (window.stopEnabled[r])
                fuzz::fail("a Stop button stays enabled after the game");
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        if (window.stopEnabled[r] != game.isStopEnabled(r))
            fuzz::fail("the window's Stop button and the game's disagree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    SharedValues values;
    // Mostly the values the settings dialog stores, sometimes any hand edit.
    values.stopMode = input.ConsumeBool() ? input.ConsumeIntegral<std::int16_t>() : std::int16_t(input.ConsumeBool());
    values.stopCount = input.ConsumeBool() ? input.ConsumeIntegral<std::int16_t>()
                                           : input.ConsumeIntegralInRange<std::int16_t>(0, kLongestRunOn);
    FuzzedRandom random(input.ConsumeIntegral<std::uint64_t>());
    std::vector<std::uint8_t> events(input.ConsumeIntegralInRange<std::size_t>(0, 64));
    for (std::uint8_t &event : events)
        event = input.ConsumeIntegral<std::uint8_t>();
    const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();
    const QByteArrayView bytes(reinterpret_cast<const char *>(file.data()), static_cast<qsizetype>(file.size()));

    const reference::Tables expected = reference::read(reference::decode(bytes).text);
    const fuzz::ScratchFile scratch(bytes);
    const QString &path = scratch.path();
    CheckingWindow window(expected);
    // Sometimes no file is chosen yet, and Start has to ask for one.
    FixedFile files(path, events.size() % 2 != 0);
    ReelGame game(values, window, files, random);

    for (std::uint8_t event : events) {
        const int row = event % ReelGame::ReelCount;
        switch ((event >> 2) % 4) {
        case 0:
        case 1:
            // A disabled button sends no press, as in the window.
            if (window.stopEnabled[row])
                game.stopPress(row);
            break;
        case 2:
            if (window.timerRunning)
                game.tick();
            break;
        case 3:
            if (window.commandEnabled[static_cast<std::size_t>(GameCommand::Start)])
                game.start();
            break;
        }
        checkState(game, window);
    }

    // The player presses every Stop button that is still live: the game must
    // then end within the longest run-on, and hand the commands back.
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        if (window.stopEnabled[r])
            game.stopPress(r);
    for (int tick = 0; tick <= kLongestRunOn && window.timerRunning; ++tick) {
        game.tick();
        checkState(game, window);
    }
    if (game.isSpinning() || window.timerRunning)
        fuzz::fail("the game goes on after every row was stopped and the longest run-on has passed",
                   u"StopCount %1"_s.arg(values.stopCount));
    if (!window.commandsEnabled())
        fuzz::fail("the commands do not come back after the game");
    return 0;
}
