#pragma once

#include "DataEditorSession.h"
#include "ItemRules.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace porukano {

class CommentListModel;
class DataFileReport;
class EditorFileChooser;
class ItemListModel;
class MessagePresenter;
class RandomSource;
class SectionListModel;

struct DataEditorContext
{
    MessagePresenter *messages = nullptr;
    EditorFileChooser *files = nullptr;
    RandomSource *random = nullptr;
    // Makes a file that was just saved the current data file, as loading it
    // would: caption and recent-file list follow, and F2 plays it.
    std::function<void(const QString &)> makeCurrent;
};

// The data file editor: a window of its own beside the game, never modal.
// On the left the sections, in the middle the chosen section's title,
// suffix, marker, items and comments, on the right what the game will make
// of the file as it stands: the deal, the checker's warnings and a sentence
// drawn from the lists without saving them.
class DataEditorWindow final : public QMainWindow
{
    Q_OBJECT

public:
    DataEditorWindow(DataDocument document, const DataEditorContext &context, QWidget *parent = nullptr);
    ~DataEditorWindow() override;

    DataEditorSession &session() { return *m_session; }
    int currentSection() const;
    QList<int> selectedItems() const;
    void selectSection(int s);
    void selectItem(int k);

    // The named operations behind the commands.
    bool saveFile();
    bool saveFileAs();
    bool addItems(const QStringList &texts);
    void removeSelectedItems();
    void moveCurrentItem(int delta);
    void pasteItems(const QString &text);
    void sortItems();
    void removeDuplicateItems();
    void setTitle(const QString &title);
    void setSuffix(const QString &suffix);
    void setMarked(bool marked);
    void addComment();
    void removeCurrentComment();
    void addSection();
    void removeCurrentSection();
    void moveCurrentSection(int delta);
    QString trySentence();
    // Asks about unsaved changes; false when the player wants to stay.
    bool maybeSave();

    // What the live panel shows, for the player and for tests.
    QString dealText() const;
    QStringList warningTexts() const;
    QString noticeText() const;
    // Applies the safe form that the notice offers; false when it offers none.
    bool acceptNotice();
    void refreshReport();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void buildActions();
    void updateTitle();
    void updateSectionFields();
    void updateStatus();
    void showFocus(const EditFocus &focus);
    void commitFields();
    bool applyEdit(const DocumentEdit &edit, std::function<void(const QString &)> retry = {});
    // A refused text explained; fixText names what the button does, fix
    // does it (none: the notice only explains).
    void showNotice(const QString &text, const QString &fixText, std::function<void()> fix);
    void hideNotice();
    void showError(const QString &text, const QString &detail);
    void showTypingCheck(const TextCheck &check);
    QString displayName() const;
    QString suggestedPath() const;

    // Event handlers, named after their control and event.
    void SectionList_CurrentChanged();
    void ItemEntry_TextEdited(const QString &text);
    void ItemEntry_ReturnPressed();
    void TitleEdit_EditingFinished();
    void SuffixEdit_EditingFinished();
    void UnusedCheck_Clicked(bool checked);
    void TryButton_Clicked();
    void ReportTimer_Timeout();
    void Session_ContentChanged(const EditFocus &focus);
    void ItemModel_Refused(const DocumentEdit &edit, int row);
    void CommentModel_Refused(const DocumentEdit &edit, int row);

    DataEditorContext m_context;
    DataEditorSession *m_session = nullptr;
    SectionListModel *m_sectionModel = nullptr;
    ItemListModel *m_itemModel = nullptr;
    CommentListModel *m_commentModel = nullptr;

    QListView *m_sectionList = nullptr;
    QListView *m_itemList = nullptr;
    QListView *m_commentList = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QLineEdit *m_suffixEdit = nullptr;
    QCheckBox *m_unusedCheck = nullptr;
    QLineEdit *m_itemEntry = nullptr;
    QLabel *m_entryCheck = nullptr;
    QLabel *m_itemCount = nullptr;
    QLabel *m_dealLabel = nullptr;
    QPlainTextEdit *m_warnings = nullptr;
    QLabel *m_sentenceLabel = nullptr;
    QPushButton *m_tryButton = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeLabel = nullptr;
    QPushButton *m_noticeFix = nullptr;
    QLabel *m_formatStatus = nullptr;
    QLabel *m_limitStatus = nullptr;
    QTimer *m_reportTimer = nullptr;

    std::function<void()> m_noticeAction;
    std::unique_ptr<DataFileReport> m_report;
    QString m_encodingProblem;
    QString m_lastSentence;
};

} // namespace porukano
