#pragma once

#include "SpeechCommand.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QPushButton;
class QWidget;

namespace porukano {

class HistoryStore;
class PartyDialogs;
class SoundOutput;
class SpeechProcess;

// The outside world of the sharing, history, sound and speech commands. A
// null seam turns its feature off: no history without a store, silence
// without an output, no reading without a process.
struct PartyContext
{
    HistoryStore *history = nullptr;
    PartyDialogs *dialogs = nullptr;
    SoundOutput *sounds = nullptr;
    SpeechProcess *speech = nullptr;
    SpeechTools speechTools;
    // The addresses an invitation may listen on; this machine's own when
    // unset (tests give loopback alone).
    std::function<QStringList()> guestAddresses;
};

// The main window's rows, as the party commands see them.
struct RowWidgets
{
    std::array<QWidget *, 4> titles{};
    std::array<QWidget *, 4> items{};
    // What the title and item cells show when the features are made.
    std::array<QString, 4> titleTexts;
    std::array<QString, 4> itemTexts;
    std::array<QPushButton *, 4> stops{};
    std::array<QWidget *, 4> groups{};
    // Holds the rows; names the finished sentence for a screen reader.
    QWidget *sentence = nullptr;
};

} // namespace porukano
