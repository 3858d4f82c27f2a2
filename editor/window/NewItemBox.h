#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace porukano {

class EditGate;
class ItemSelection;
struct TextCheck;

// The box under the item list where new items are typed, with its Add
// button and the line that says, while the player types, whether the text
// can stand in the file. Lines pasted into it, or pasted onto the list,
// come in as one item each, after the chosen items.
class NewItemBox final : public QWidget
{
    Q_OBJECT

public:
    NewItemBox(const EditGate &edits, const ItemSelection &selection, QWidget *parent = nullptr);

    // Whether the box takes text: not while no section is shown.
    void setTakesText(bool takes);
    void focusBox();
    // Says what the rules make of a text being typed, here or in a row of
    // the lists being edited in place.
    void showCheck(const TextCheck &check);

    // The named operations behind the box, the button and the paste keys.
    bool addItems(const QStringList &texts);
    // True when the lines were added as they were.
    bool pasteItems(const QString &text);

private:
    void ItemEntry_TextEdited(const QString &text);
    void ItemEntry_ReturnPressed();
    void AddItemButton_Click();

    const EditGate &m_edits;
    const ItemSelection &m_selection;
    QLineEdit *m_entry = nullptr;
    QLabel *m_check = nullptr;
};

} // namespace porukano
