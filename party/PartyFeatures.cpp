#include "PartyFeatures.h"

#include "BigTextCell.h"
#include "HistoryModel.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "MessagePresenter.h"
#include "NumberText.h"
#include "PartyDialogs.h"
#include "PresentationView.h"
#include "ReelGame.h"
#include "SentenceText.h"
#include "SettingNames.h"
#include "SoundOutput.h"
#include "SpeechReader.h"
#include "ValueStore.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kRows = ReelGame::ReelCount;

// Widgets that tell a screen reader what they are by this property: the
// rows are groups, the sentence holder is text.
const char *const kAccessibleRole = "porukanoAccessibleRole";

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kAccessibleRole);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), static_cast<QAccessible::Role>(role.toInt()));
}

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kAccessibleRole, static_cast<int>(role));
}

QStringList asList(const std::array<QString, kRows> &texts)
{
    return QStringList(texts.begin(), texts.end());
}

} // namespace

QString rowAccessibleName(const QString &title, const QString &item)
{
    return title + u": "_s + item;
}

QString stopAccessibleName(const QString &title)
{
    return title + u"を止める"_s;
}

QString spinningText()
{
    return u"回転中"_s;
}

PartyFeatures::PartyFeatures(QMainWindow &window, const RowWidgets &rows, const ReelGame &game,
                             std::function<QString()> currentFile, MessagePresenter &messages,
                             const PartyContext &context)
    : m_window(window)
    , m_rows(rows)
    , m_game(game)
    , m_currentFile(std::move(currentFile))
    , m_messages(messages)
    , m_context(context)
{
    for (int r = 0; r < kRows; ++r) {
        m_titles[r] = m_rows.titleTexts[r];
        m_items[r] = m_rows.itemTexts[r];
        setAccessibleRole(m_rows.groups[r], QAccessible::Grouping);
        m_rows.stops[r]->setAccessibleDescription(u"Alt+%1"_s.arg(r + 1));
    }
    // The holder of the rows is where the focus rests between games and
    // what a screen reader reads when a game is over. It is never in the
    // tab chain, which stays the four Stop buttons.
    setAccessibleRole(m_rows.sentence, QAccessible::StaticText);
    m_rows.sentence->setFocusPolicy(Qt::ClickFocus);

    if (m_context.history)
        m_historyModel = std::make_unique<HistoryModel>(*m_context.history);
    if (m_context.speech) {
        m_reader = std::make_unique<SpeechReader>(m_context.speechTools, *m_context.speech,
                                                  [this](const QString &wav) { playSpeech(wav); });
    }
    updateAccessibleNames();
}

PartyFeatures::~PartyFeatures()
{
    delete m_view;
    delete m_historyWindow;
}

void PartyFeatures::buildMenus(QAction *before)
{
    QMenuBar *bar = m_window.menuBar();

    auto *edit = new QMenu(u"編集(&E)"_s, bar);
    edit->setObjectName(u"Menu_5"_s);
    bar->insertMenu(before, edit);
    m_menu5[1] = edit->addAction(u"文をコピー(&C)"_s, this, &PartyFeatures::Menu5_1_Click);
    m_menu5[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_menu5[2] = edit->addAction(u"画像としてコピー(&P)"_s, this, &PartyFeatures::Menu5_2_Click);
    m_menu5[2]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_menu5[3] = edit->addAction(u"画像を保存(&S)..."_s, this, &PartyFeatures::Menu5_3_Click);

    auto *view = new QMenu(u"表示(&V)"_s, bar);
    view->setObjectName(u"Menu_6"_s);
    bar->insertMenu(before, view);
    m_menu6[1] = view->addAction(u"履歴(&H)..."_s, this, &PartyFeatures::Menu6_1_Click);
    m_menu6[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_menu6[2] = view->addAction(u"プレゼンテーション表示(&P)"_s);
    m_menu6[2]->setCheckable(true);
    m_menu6[2]->setShortcut(QKeySequence(Qt::Key_F11));
    connect(m_menu6[2], &QAction::toggled, this, &PartyFeatures::Menu6_2_Toggled);
    m_menu6[3] = view->addSeparator();
    m_menu6[4] = view->addAction(u"効果音(&M)"_s);
    m_menu6[4]->setCheckable(true);
    m_menu6[4]->setChecked(m_soundOn);
    m_menu6[4]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(m_menu6[4], &QAction::toggled, this, &PartyFeatures::Menu6_4_Toggled);
    m_menu6[5] = view->addAction(u"読み上げ(&R)"_s, this, &PartyFeatures::Menu6_5_Click);
    m_menu6[5]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_menu6[6] = view->addAction(u"終わったら読み上げる(&A)"_s);
    m_menu6[6]->setCheckable(true);
    m_menu6[6]->setChecked(m_autoRead);
    connect(m_menu6[6], &QAction::toggled, this, &PartyFeatures::Menu6_6_Toggled);

    for (int i = 1; i <= 3; ++i)
        m_menu5[i]->setObjectName(u"Menu5_%1"_s.arg(i));
    for (int i = 1; i <= 6; ++i)
        m_menu6[i]->setObjectName(u"Menu6_%1"_s.arg(i));
    for (QAction *action :
         {m_menu5[1], m_menu5[2], m_menu5[3], m_menu6[1], m_menu6[2], m_menu6[4], m_menu6[5], m_menu6[6]})
        action->setShortcutContext(Qt::WindowShortcut);

    m_menu6[1]->setEnabled(m_historyModel != nullptr);
    if (!canRead()) {
        // Menus show no tooltips by default; this one says what to install.
        view->setToolTipsVisible(true);
        const QString why = m_reader ? m_reader->unavailableText() : u"読み上げは使えません。"_s;
        for (QAction *action : {m_menu6[5], m_menu6[6]}) {
            action->setEnabled(false);
            action->setToolTip(why);
            action->setStatusTip(why);
        }
    }
}

void PartyFeatures::readSettings(const ValueStore &store)
{
    m_soundOn = readNumberValue(store, SettingNames::sound(), SettingNames::SoundDefault) != 0;
    m_autoRead = readNumberValue(store, SettingNames::autoRead(), SettingNames::AutoReadDefault) != 0;
    m_historyGeometry = QByteArray::fromBase64(store.ReadRegValue(SettingNames::historyGeometry(), {}).toLatin1());
    if (m_menu6[4])
        m_menu6[4]->setChecked(m_soundOn);
    if (m_menu6[6])
        m_menu6[6]->setChecked(m_autoRead);
}

void PartyFeatures::writeSettings(ValueStore &store) const
{
    writeNumberValue(store, SettingNames::sound(), m_soundOn ? 1 : 0);
    writeNumberValue(store, SettingNames::autoRead(), m_autoRead ? 1 : 0);
    const QByteArray geometry = m_historyWindow ? m_historyWindow->saveGeometry() : m_historyGeometry;
    if (!geometry.isEmpty())
        store.WriteRegValue(SettingNames::historyGeometry(), QString::fromLatin1(geometry.toBase64()));
}

// --- What the window shows ----------------------------------------------------

void PartyFeatures::rowTitleShown(int row, const QString &text)
{
    if (row < 0 || row >= kRows || m_titles[row] == text)
        return;
    m_titles[row] = text;
    if (m_view)
        m_view->setRowTitle(row, text);
    // Titles change at the deal, not while the rows spin.
    updateAccessibleNames();
}

void PartyFeatures::rowItemShown(int row, const QString &text)
{
    if (row < 0 || row >= kRows)
        return;
    m_items[row] = text;
    if (m_view)
        m_view->setRowItem(row, text);
    // A spinning row keeps its name: a screen reader is not flooded ten
    // times a second. Between games each change is named at once.
    if (!m_spinning)
        updateAccessibleNames();
}

void PartyFeatures::stopEnabledChanged(int row, bool enabled)
{
    if (m_view)
        m_view->setStopEnabled(row, enabled);
    if (!enabled && m_spinning)
        focusAfterStop(row);
}

void PartyFeatures::startRequested()
{
    if (m_game.isSpinning())
        return;
    QWidget *focus = QApplication::focusWidget();
    m_focusBeforeGame = focus && focus->window() == &m_window ? focus : nullptr;
}

void PartyFeatures::startReturned()
{
    if (!m_game.isSpinning())
        return;
    m_spinning = true;
    m_finished = false;
    // The recent-file items stay usable while the rows spin; the game was
    // dealt from the file current now.
    m_gameFile = m_currentFile ? m_currentFile() : QString();
    m_frozen.fill(false);
    for (int r = 0; r < kRows; ++r)
        m_frozen[r] = m_game.boundSection(r) == 0;
    if (m_view)
        m_view->setSentence(QString());
    updateAccessibleNames();
    focusFirstStop();
}

void PartyFeatures::ticked()
{
    // One soft tick per tick of the timer, however many rows spin.
    bool anySpinning = false;
    for (int r = 0; r < kRows; ++r)
        anySpinning = anySpinning || !m_frozen[r];
    if (m_spinning && anySpinning && m_soundOn && m_context.sounds)
        m_context.sounds->play(GameSound::Tick);
}

void PartyFeatures::rowFrozen(int row)
{
    if (row < 0 || row >= kRows)
        return;
    m_frozen[row] = true;
    if (m_soundOn && m_context.sounds)
        m_context.sounds->play(GameSound::Stop);
    updateAccessibleNames();
}

void PartyFeatures::gameFinished()
{
    // An instant game ends inside the Start command, on the file just read.
    const QString dataFile = m_spinning ? m_gameFile : (m_currentFile ? m_currentFile() : QString());
    m_spinning = false;
    m_finished = true;
    m_frozen.fill(true);
    const QString sentence = shownSentence();
    if (m_soundOn && m_context.sounds)
        m_context.sounds->play(GameSound::Finish);
    if (m_view)
        m_view->setSentence(sentence);
    updateAccessibleNames();
    announceSentence();

    if (m_historyModel) {
        HistoryEntry entry;
        entry.time = QDateTime::currentDateTime();
        entry.dataFile = dataFile;
        entry.items = asList(m_items);
        m_historyModel->addGame(entry);
    }
    if (m_autoRead)
        readAloud();
}

// --- Accessibility and focus --------------------------------------------------

void PartyFeatures::updateAccessibleNames()
{
    const auto name = [this](QWidget *group, QWidget *title, QWidget *item, QWidget *stop, int r) {
        const QString shown = m_frozen[r] || !m_spinning ? m_items[r] : spinningText();
        // Explicit names also keep the labels from announcing every new
        // text while the rows spin.
        if (title->accessibleName() != m_titles[r])
            title->setAccessibleName(m_titles[r]);
        if (item->accessibleName() != shown)
            item->setAccessibleName(shown);
        const QString rowName = rowAccessibleName(m_titles[r], shown);
        if (group->accessibleName() != rowName)
            group->setAccessibleName(rowName);
        const QString stopName = stopAccessibleName(m_titles[r]);
        if (stop->accessibleName() != stopName)
            stop->setAccessibleName(stopName);
    };
    for (int r = 0; r < kRows; ++r) {
        name(m_rows.groups[r], m_rows.titles[r], m_rows.items[r], m_rows.stops[r], r);
        if (m_view)
            name(m_view->rowGroup(r), m_view->titleCell(r), m_view->itemCell(r), m_view->stopButton(r), r);
    }
    const QString sentence = m_spinning ? spinningText() : shownSentence();
    const QString holderName = u"できた文: "_s + sentence;
    if (m_rows.sentence->accessibleName() != holderName)
        m_rows.sentence->setAccessibleName(holderName);
    if (m_view && m_view->sentenceCell()->accessibleName() != holderName)
        m_view->sentenceCell()->setAccessibleName(holderName);
}

void PartyFeatures::announceSentence()
{
    // Qt 6.4 has no announcement for screen readers. The sentence becomes
    // the name of the widget where the focus rests between games, and the
    // focus goes back there: a screen reader reads the new focus, or, when
    // the focus never left (all rows drawn at once), the changed name of
    // the focused widget.
    QWidget *target = m_focusBeforeGame;
    if (!target || !target->isVisible() || !target->isEnabled() || target->window() != &m_window)
        target = restingFocus();
    if (isPresenting())
        target = m_view->sentenceCell();
    if (target && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
    m_focusBeforeGame = nullptr;
}

QWidget *PartyFeatures::restingFocus() const
{
    return m_rows.sentence;
}

QPushButton *PartyFeatures::stopButton(int row) const
{
    return isPresenting() ? m_view->stopButton(row) : m_rows.stops[row];
}

void PartyFeatures::focusFirstStop()
{
    for (int r = 0; r < kRows; ++r) {
        QPushButton *stop = stopButton(r);
        if (stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void PartyFeatures::focusAfterStop(int row)
{
    // The next row still to stop, below first, then from the top.
    for (int step = 1; step < kRows; ++step) {
        QPushButton *stop = stopButton((row + step) % kRows);
        if (stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // All pressed, some rows still running on: the focus goes to the
    // sentence only when it is complete, so that the first thing a screen
    // reader says there is the finished sentence.
}

// --- Sharing ------------------------------------------------------------------

QString PartyFeatures::shownSentence() const
{
    return sentenceText(asList(m_items));
}

QPixmap PartyFeatures::rowsPicture() const
{
    // The title and item cells as drawn, without the Stop buttons, at the
    // pixel ratio of the screen the window is on.
    QWidget *frame = m_rows.groups[0]->parentWidget();
    QRect area;
    for (int r = 0; r < kRows; ++r) {
        for (QWidget *cell : {m_rows.titles[r], m_rows.items[r]})
            area |= QRect(cell->mapTo(frame, QPoint(0, 0)), cell->size());
    }
    return frame->grab(area);
}

void PartyFeatures::copySentence()
{
    QApplication::clipboard()->setText(shownSentence());
}

void PartyFeatures::copyPicture()
{
    QApplication::clipboard()->setImage(rowsPicture().toImage());
}

void PartyFeatures::savePicture()
{
    if (!m_context.dialogs)
        return;
    const QString suggested = u"porukano-%1.png"_s.arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    const QString path = m_context.dialogs->saveFileName(&m_window, u"画像を保存"_s, u"PNG 画像 (*.png)"_s, suggested);
    if (path.isEmpty())
        return;
    if (rowsPicture().save(path, "PNG"))
        return;
    Message message;
    message.text = u"画像を保存できませんでした"_s;
    message.detail = path;
    message.icon = QMessageBox::Warning;
    m_messages.present(&m_window, message);
}

// --- History ------------------------------------------------------------------

void PartyFeatures::showHistory()
{
    if (!m_historyModel || !m_context.dialogs)
        return;
    if (!m_historyWindow) {
        m_historyWindow = new HistoryWindow(*m_historyModel, *m_context.dialogs, m_messages, &m_window);
        if (!m_historyGeometry.isEmpty())
            m_historyWindow->restoreGeometry(m_historyGeometry);
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

// --- Presentation view --------------------------------------------------------

PresentationView *PartyFeatures::presentationView() const
{
    return m_view;
}

HistoryWindow *PartyFeatures::historyWindow() const
{
    return m_historyWindow;
}

bool PartyFeatures::isPresenting() const
{
    return m_view && m_view->isVisible();
}

void PartyFeatures::syncView()
{
    for (int r = 0; r < kRows; ++r) {
        m_view->setRowTitle(r, m_titles[r]);
        m_view->setRowItem(r, m_items[r]);
        m_view->setStopEnabled(r, m_rows.stops[r]->isEnabled());
    }
    m_view->setSentence(m_finished && !m_spinning ? shownSentence() : QString());
}

void PartyFeatures::setPresentation(bool on)
{
    if (on == isPresenting())
        return;
    if (!on) {
        leavePresentation();
        return;
    }
    if (!m_view) {
        m_view = new PresentationView(&m_window);
        connect(m_view, &PresentationView::stopClicked, this, &PartyFeatures::View_StopClicked);
        connect(m_view, &PresentationView::leaveRequested, this, &PartyFeatures::View_LeaveRequested);
        m_view->addActions(m_playActions);
        m_view->addActions({m_menu5[1], m_menu5[2], m_menu6[2], m_menu6[4], m_menu6[5]});
    }
    syncView();
    updateAccessibleNames();
    if (QScreen *screen = m_window.screen())
        m_view->setGeometry(screen->geometry());
    m_view->showFullScreen();
    m_view->activateWindow();
    if (m_spinning)
        focusFirstStop();
    else
        m_view->setFocus(Qt::OtherFocusReason);
    if (m_menu6[2])
        m_menu6[2]->setChecked(true);
}

void PartyFeatures::leavePresentation()
{
    if (m_view)
        m_view->hide();
    if (m_menu6[2])
        m_menu6[2]->setChecked(false);
    m_window.activateWindow();
    m_window.raise();
    if (m_spinning)
        focusFirstStop();
    else
        m_rows.sentence->setFocus(Qt::OtherFocusReason);
}

// --- Sound and speech ---------------------------------------------------------

void PartyFeatures::setSoundOn(bool on)
{
    m_soundOn = on;
    if (m_menu6[4] && m_menu6[4]->isChecked() != on)
        m_menu6[4]->setChecked(on);
}

bool PartyFeatures::canRead() const
{
    return m_reader && m_reader->isAvailable();
}

void PartyFeatures::readAloud()
{
    if (!canRead())
        return;
    if (m_context.sounds)
        m_context.sounds->stopSpeech();
    m_reader->read(shownSentence());
}

void PartyFeatures::setAutoRead(bool on)
{
    m_autoRead = on;
    if (m_menu6[6] && m_menu6[6]->isChecked() != on)
        m_menu6[6]->setChecked(on);
}

void PartyFeatures::playSpeech(const QString &wavPath)
{
    if (m_context.sounds)
        m_context.sounds->playSpeech(wavPath);
}

// --- Event handlers -----------------------------------------------------------

void PartyFeatures::Menu5_1_Click()
{
    copySentence();
}

void PartyFeatures::Menu5_2_Click()
{
    copyPicture();
}

void PartyFeatures::Menu5_3_Click()
{
    savePicture();
}

void PartyFeatures::Menu6_1_Click()
{
    showHistory();
}

void PartyFeatures::Menu6_2_Toggled(bool checked)
{
    setPresentation(checked);
}

void PartyFeatures::Menu6_4_Toggled(bool checked)
{
    setSoundOn(checked);
}

void PartyFeatures::Menu6_5_Click()
{
    readAloud();
}

void PartyFeatures::Menu6_6_Toggled(bool checked)
{
    setAutoRead(checked);
}

void PartyFeatures::View_StopClicked(int row)
{
    // The window's own button, so that the game hears one kind of press.
    m_rows.stops[row]->click();
}

void PartyFeatures::View_LeaveRequested()
{
    setPresentation(false);
}

} // namespace porukano
