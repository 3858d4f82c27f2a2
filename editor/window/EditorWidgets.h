#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace porukano {

// The few kinds of control every panel of the data file editor is made of,
// made alike: labels that show text as text, buttons that may shrink, and
// keys that belong to one list.

// The name of the editor's windows, which their messages carry as title.
QString editorWindowName();

// A wrapping label that never reads its text as rich text.
QLabel *wrappingLabel(const QString &text, QWidget *parent);

// A push button that is no default button and may shrink below the style's
// wide default, so that rows of them fit a small screen.
QPushButton *editorButton(const QString &text, QWidget *parent, const QString &name);

// An action that works while its view has the focus, and is shown with its
// key in the menu.
QAction *viewAction(QWidget *view, const QString &text, const QList<QKeySequence> &keys, const QString &name);

// Ctrl+Z and Ctrl+Y in a text box undo and redo its typing while it has
// any; once what was typed has become an edit of the file (the box then
// forgets its typing), they reach the window's Edit menu, which undoes the
// edit it names.
void shareUndoWithWindow(QLineEdit *box);
// Takes what box shows as committed: it forgets the typing that led there,
// so that undo goes on with the window's steps.
void forgetTyping(QLineEdit *box, const QString &text);

} // namespace porukano
