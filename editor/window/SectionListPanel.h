#pragma once

#include <QGroupBox>
#include <QList>

class QAction;
class QListView;

namespace porukano {

class DataEditorSession;
class EditGate;
class MessagePresenter;
class SectionListModel;
struct DraggedItems;

// The editor's left column: the file's sections in file order, with the
// buttons and keys that add, remove and move them.
class SectionListPanel final : public QGroupBox
{
    Q_OBJECT

public:
    SectionListPanel(DataEditorSession &session, const EditGate &edits, MessagePresenter *messages,
                     QWidget *parent = nullptr);

    // The chosen section, or -1.
    int currentSection() const;
    void selectSection(int s);
    int sectionCount() const;
    // The sections dealt to rows 0 to 3, shown beside their names.
    void setDeal(const QList<int> &deal);
    // The list's own keys, for the menu.
    QList<QAction *> keyActions() const { return m_keyActions; }

    // The named operations behind the buttons and keys.
    void addSection();
    void removeCurrentSection();
    // Asks first, No being the default; true when the section was removed.
    bool askRemoveCurrentSection();
    void moveCurrentSection(int delta);

signals:
    void currentSectionChanged(int s);
    // Before an edit that adds or moves sections: what is being typed about
    // the chosen section is to be committed first.
    void sectionsAboutToChange();
    // A new section was added and chosen; its title is to be written next.
    void sectionAdded();
    // Items ks of section from were dropped onto section to.
    void itemsDropped(int from, const QList<int> &ks, int to);

private:
    void buildActions();

    void SectionList_CurrentChanged();
    void SectionModel_Reset();
    void SectionModel_ItemsDropped(const DraggedItems &dragged, int to);
    void AddSectionButton_Click();
    void RemoveSectionButton_Click();
    void RemoveSectionAction_Triggered();
    void SectionUpButton_Click();
    void SectionDownButton_Click();
    void SectionUpAction_Triggered();
    void SectionDownAction_Triggered();

    const EditGate &m_edits;
    MessagePresenter *m_messages = nullptr;
    SectionListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QList<QAction *> m_keyActions;
};

} // namespace porukano
