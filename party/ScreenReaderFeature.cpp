#include "ScreenReaderFeature.h"

#include "BigTextCell.h"
#include "PresentationFeature.h"
#include "PresentationView.h"
#include "ShownGame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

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

void setNameOnChange(QWidget *widget, const QString &name)
{
    // Explicit names also keep the labels from announcing every new text
    // while the rows spin; an unchanged name is not set again.
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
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

ScreenReaderFeature::ScreenReaderFeature(QMainWindow &window, const RowWidgets &rows, const ShownGame &game,
                                         const PresentationFeature &presentation)
    : m_window(window)
    , m_rows(rows)
    , m_game(game)
    , m_presentation(presentation)
{
    for (int r = 0; r < ShownGame::RowCount; ++r) {
        setAccessibleRole(m_rows.groups[r], QAccessible::Grouping);
        m_rows.stops[r]->setAccessibleDescription(u"Alt+%1"_s.arg(r + 1));
    }
    // The holder of the rows is where the focus rests between games and
    // what a screen reader reads when a game is over. It is never in the
    // tab chain, which stays the four Stop buttons.
    setAccessibleRole(m_rows.sentence, QAccessible::StaticText);
    m_rows.sentence->setFocusPolicy(Qt::ClickFocus);
    updateNames();

    connect(&presentation, &PresentationFeature::entering, this, &ScreenReaderFeature::Presentation_Entering);
    connect(&presentation, &PresentationFeature::entered, this, &ScreenReaderFeature::Presentation_Entered);
    connect(&presentation, &PresentationFeature::left, this, &ScreenReaderFeature::Presentation_Left);
}

void ScreenReaderFeature::nameRow(QWidget *group, QWidget *title, QWidget *item, QWidget *stop, int row) const
{
    const QString shown = m_game.isFrozen(row) || !m_game.isSpinning() ? m_game.item(row) : spinningText();
    setNameOnChange(title, m_game.title(row));
    setNameOnChange(item, shown);
    setNameOnChange(group, rowAccessibleName(m_game.title(row), shown));
    setNameOnChange(stop, stopAccessibleName(m_game.title(row)));
}

void ScreenReaderFeature::updateNames()
{
    PresentationView *view = m_presentation.view();
    for (int r = 0; r < ShownGame::RowCount; ++r) {
        nameRow(m_rows.groups[r], m_rows.titles[r], m_rows.items[r], m_rows.stops[r], r);
        if (view)
            nameRow(view->rowGroup(r), view->titleCell(r), view->itemCell(r), view->stopButton(r), r);
    }
    const QString sentence = m_game.isSpinning() ? spinningText() : m_game.sentence();
    const QString holderName = u"できた文: "_s + sentence;
    setNameOnChange(m_rows.sentence, holderName);
    if (view)
        setNameOnChange(view->sentenceCell(), holderName);
}

void ScreenReaderFeature::rememberFocus()
{
    QWidget *focus = QApplication::focusWidget();
    m_focusBeforeGame = focus && focus->window() == &m_window ? focus : nullptr;
}

QPushButton *ScreenReaderFeature::stopButton(int row) const
{
    return m_presentation.isPresenting() ? m_presentation.view()->stopButton(row) : m_rows.stops[row];
}

void ScreenReaderFeature::focusFirstStop()
{
    for (int r = 0; r < ShownGame::RowCount; ++r) {
        QPushButton *stop = stopButton(r);
        if (stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ScreenReaderFeature::focusAfterStop(int row)
{
    // The next row still to stop, below first, then from the top.
    for (int step = 1; step < ShownGame::RowCount; ++step) {
        QPushButton *stop = stopButton((row + step) % ShownGame::RowCount);
        if (stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // All pressed, some rows still running on: the focus goes to the
    // sentence only when it is complete, so that the first thing a screen
    // reader says there is the finished sentence.
}

void ScreenReaderFeature::announceSentence()
{
    // Qt 6.4 has no announcement for screen readers. The sentence becomes
    // the name of the widget where the focus rests between games, and the
    // focus goes back there: a screen reader reads the new focus, or, when
    // the focus never left (all rows drawn at once), the changed name of
    // the focused widget.
    QWidget *target = m_focusBeforeGame;
    if (!target || !target->isVisible() || !target->isEnabled() || target->window() != &m_window)
        target = m_rows.sentence;
    if (m_presentation.isPresenting())
        target = m_presentation.view()->sentenceCell();
    if (target && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
    m_focusBeforeGame = nullptr;
}

void ScreenReaderFeature::Presentation_Entering()
{
    updateNames();
}

void ScreenReaderFeature::Presentation_Entered()
{
    if (m_game.isSpinning())
        focusFirstStop();
    else
        m_presentation.view()->setFocus(Qt::OtherFocusReason);
}

void ScreenReaderFeature::Presentation_Left()
{
    if (m_game.isSpinning())
        focusFirstStop();
    else
        m_rows.sentence->setFocus(Qt::OtherFocusReason);
}

} // namespace porukano
