#include "ReelGame.h"

#include "TextBounds.h"

#include "SectionReader.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

int nextDealtSection(const SectionTables &tables, int &cursor)
{
    const int n = tables.sectionCount();
    while (cursor < n) {
        ++cursor;
        if (tables.isDealt(cursor))
            return cursor;
    }
    return 0;
}

DealtSections dealSections(const SectionTables &tables)
{
    DealtSections dealt;
    int cursor = 0;
    for (int &s : dealt.sections) {
        s = nextDealtSection(tables, cursor);
        if (s == 0)
            break;
    }
    return dealt;
}

QString dealProblem(const SectionTables &tables)
{
    int dealt = 0;
    for (int s = 1; s <= tables.sectionCount(); ++s)
        if (tables.isDealt(s))
            ++dealt;
    if (dealt >= ReelGame::ReelCount)
        return {};
    if (tables.sectionCount() == 0)
        return u"データファイルにセクションがひとつもありません。"_s;
    return u"[ENABLED] の行のないセクションが %1 個しかありません。ゲームには %2 個必要です。"_s.arg(dealt).arg(
        ReelGame::ReelCount);
}

ReelGame::ReelGame(SharedValues &values, GameWindow &window, DataFileRoutes &files, RandomSource &random)
    : m_values(values)
    , m_window(window)
    , m_files(files)
    , m_random(random)
{
}

QString ReelGame::unexpectedErrorText()
{
    return u"予期せぬエラーが発生しました"_s;
}

bool ReelGame::isStopEnabled(int row) const
{
    return row >= 0 && row < ReelCount && m_stopEnabled[row];
}

bool ReelGame::isStopPressed(int row) const
{
    return row >= 0 && row < ReelCount && m_stopPressed[row];
}

int ReelGame::countdown(int row) const
{
    return row >= 0 && row < ReelCount ? m_countdown[row] : 0;
}

int ReelGame::boundSection(int row) const
{
    return row >= 0 && row < ReelCount ? m_bound[row] : 0;
}

void ReelGame::setStopEnabled(int row, bool enabled)
{
    m_stopEnabled[row] = enabled;
    m_window.setStopEnabled(row, enabled);
}

void ReelGame::enableCommands()
{
    m_window.setCommandEnabled(GameCommand::Load, true);
    m_window.setCommandEnabled(GameCommand::Start, true);
    m_window.setCommandEnabled(GameCommand::Settings, true);
}

QString drawFromSection(const SectionTables &tables, int section, RandomSource &random)
{
    const int count = tables.itemCount(section);
    int line = static_cast<int>(std::floor(random.next() * count)) + 1;
    // A source that strays outside [0, 1) must not reach past the items.
    line = std::clamp(line, 1, std::max(count, 1));
    // A long item is handed on by its beginning: finding the end of an item
    // of millions of characters and copying it at every tick would cost more
    // than all else. A suffix may be as long as an item.
    return tables.itemBeginning(section, line, TextBounds::KeptCharacters) + shownSuffix(tables, section);
}

QString shownSuffix(const SectionTables &tables, int section)
{
    return boundedText(tables.itemSuffixView(section), TextBounds::KeptCharacters);
}

QString shownRowTitle(const SectionTables &tables, int section)
{
    return boundedText(tables.rowTitleView(section), TextBounds::KeptCharacters);
}

DrawnItem drawForRow(const SectionTables &tables, int section, const QStringList &extra, ExtraItems::Mode mode,
                     RandomSource &random)
{
    const int own = (mode == ExtraItems::Mode::Instead && !extra.isEmpty()) ? 0 : tables.itemCount(section);
    const int count = own + int(extra.size());
    if (count == 0 || extra.isEmpty())
        return {drawFromSection(tables, section, random), -1};
    int pick = static_cast<int>(std::floor(random.next() * count));
    pick = std::clamp(pick, 0, count - 1);
    const QString suffix = shownSuffix(tables, section);
    // The file's own items are taken by their beginning, as without guests:
    // a whole item of millions of characters is never copied at a tick.
    if (pick < own)
        return {tables.itemBeginning(section, pick + 1, TextBounds::KeptCharacters) + suffix, -1};
    return {boundedText(extra.at(pick - own), TextBounds::KeptCharacters) + suffix, pick - own};
}

QString ReelGame::draw(int row, int section)
{
    const DrawnItem drawn = drawForRow(m_tables, section, m_dealtExtras.rows[row], m_dealtExtras.mode, m_random);
    m_drawnExtra[row] = drawn.extra;
    return drawn.text;
}

bool ReelGame::isFrozen(int row) const
{
    return m_stopPressed[row] && m_countdown[row] == 0;
}

void ReelGame::fail(const QString &reason)
{
    m_window.showMessage(unexpectedErrorText(), reason);
}

void ReelGame::start()
{
    // The Start command is locked while the rows spin; a call that slips
    // through must not deal a second game over the running one.
    if (m_spinning)
        return;

    const std::optional<QString> file = findDataFile();
    if (!file)
        return;
    m_dealFailed = false;
    lockCommands();
    if (!load(*file))
        return;
    if (m_values.stopMode == 1)
        stopModeDeal();
    else
        instantDeal();
}

std::optional<QString> ReelGame::findDataFile()
{
    // FindFile may complete the name; the load must read the file it found.
    // A name it rejects is left as it was, so that a cancelled dialog below
    // changes nothing.
    if (std::optional<QString> found = m_files.findCurrentFile())
        return found;
    std::optional<QString> chosen = m_files.askDataFile(u"データを開く"_s, DataFileMode::Load);
    if (chosen)
        m_files.makeCurrent(*chosen);
    return chosen;
}

void ReelGame::lockCommands()
{
    m_window.setCommandEnabled(GameCommand::Load, false);
    m_window.setCommandEnabled(GameCommand::Start, false);
    m_window.setCommandEnabled(GameCommand::Settings, false);
}

bool ReelGame::load(const QString &path)
{
    const LoadResult result = ReadSections(path, m_tables);
    m_bound.fill(0);
    for (QString &title : m_titles)
        title.clear();
    // The extra items, like the file, stay as they were dealt for the game.
    m_dealtExtras = m_extras;
    m_drawnExtra.fill(-1);
    if (result.ok)
        return true;
    fail(result.reason);
    // One bad file must not lock the player out of choosing another.
    enableCommands();
    return false;
}

void ReelGame::stopModeDeal()
{
    m_spinning = true;
    m_window.setTimerRunning(true, TickIntervalMs);
    const DealtSections dealt = dealSections(m_tables);
    for (int r = 0; r < ReelCount; ++r) {
        const int s = dealt.sections[r];
        if (s == 0) {
            // The rows already bound spin on and end the game normally, but
            // what they end with is no sentence: a row is left over from an
            // earlier game.
            m_dealFailed = true;
            fail(dealProblem(m_tables));
            return;
        }
        m_bound[r] = s;
        m_titles[r] = shownRowTitle(m_tables, s);
        m_window.setRowTitle(r, m_titles[r]);
        m_stopPressed[r] = false;
        setStopEnabled(r, true);
    }
    presetRunOn();
}

void ReelGame::presetRunOn()
{
    const int runOn = m_values.runOnTicks();
    for (int r = 0; r < ReelCount; ++r) {
        setStopEnabled(r, true);
        m_countdown[r] = runOn;
    }
}

void ReelGame::instantDeal()
{
    m_window.setTimerRunning(false, TickIntervalMs);
    const DealtSections dealt = dealSections(m_tables);
    for (int r = 0; r < ReelCount; ++r) {
        m_window.setRowTitle(r, QString());
        m_window.setRowItem(r, QString());
        const int s = dealt.sections[r];
        if (s == 0) {
            fail(dealProblem(m_tables));
            enableCommands();
            return;
        }
        m_bound[r] = s;
        m_titles[r] = shownRowTitle(m_tables, s);
        m_window.setRowTitle(r, m_titles[r]);
        m_window.setRowItem(r, draw(r, s));
    }
    enableCommands();
    if (m_events)
        m_events->gameFinished();
}

void ReelGame::tick()
{
    if (!m_spinning)
        return;

    for (int r = 0; r < ReelCount; ++r) {
        const int s = m_bound[r];
        if (s == 0 || isFrozen(r))
            continue;
        m_window.setRowTitle(r, m_titles[r]);
        m_window.setRowItem(r, draw(r, s));
    }

    for (int r = 0; r < ReelCount; ++r) {
        if (m_countdown[r] != 0 && m_stopPressed[r]) {
            --m_countdown[r];
            if (m_countdown[r] == 0 && m_events)
                m_events->rowFrozen(r);
        }
    }

    int done = 0;
    for (int r = 0; r < ReelCount; ++r) {
        if (!m_stopEnabled[r] && m_countdown[r] == 0)
            ++done;
    }
    if (done == ReelCount) {
        enableCommands();
        m_window.setTimerRunning(false, TickIntervalMs);
        m_spinning = false;
        if (m_events && !m_dealFailed)
            m_events->gameFinished();
    }
}

void ReelGame::stopPress(int row)
{
    // A disabled button sends no press.
    if (!isStopEnabled(row))
        return;
    m_stopPressed[row] = true;
    setStopEnabled(row, false);
    // Without run-on the row keeps what it shows from now on.
    if (m_countdown[row] == 0 && m_events)
        m_events->rowFrozen(row);
}

} // namespace porukano
