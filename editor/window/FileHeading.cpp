#include "FileHeading.h"

#include "PlainText.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

FileHeading::FileHeading(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"FileHeading"_s);
    m_name = plainLabel(QString(), this);
    m_name->setObjectName(u"FileHeadingName"_s);
    QFont bigger = m_name->font();
    bigger.setBold(true);
    bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
    m_name->setFont(bigger);
    m_state = plainLabel(QString(), this);
    m_state->setObjectName(u"FileHeadingState"_s);
    m_where = plainLabel(QString(), this);
    m_where->setObjectName(u"FileHeadingFolder"_s);
    m_where->setForegroundRole(QPalette::PlaceholderText);
    // The folder line is elided to the width it gets, never wider than it.
    m_where->setMinimumWidth(1);
    m_where->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(0);
    // The two lines stand together in the middle of the room.
    grid->setRowStretch(0, 1);
    grid->addWidget(m_name, 1, 0);
    grid->addWidget(m_state, 1, 1);
    grid->addWidget(m_where, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    // Whatever it says, the heading takes no more room than it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FileHeading::showFile(const QString &name, const QString &folder, bool modified)
{
    m_name->setText(visibleText(name));
    m_state->setText(modified ? u"― 保存していない変更があります"_s : QString());
    m_folder =
        folder.isEmpty() ? u"まだ保存していません。保存するときに、置く場所と形式を選びます。"_s : visibleText(folder);
    m_where->setToolTip(folder.isEmpty() ? QString() : Qt::convertFromPlainText(m_folder));
    elideFolder();
}

QString FileHeading::nameText() const
{
    return m_name->text();
}

QString FileHeading::stateText() const
{
    return m_state->text();
}

void FileHeading::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideFolder();
}

void FileHeading::elideFolder()
{
    // A long path keeps its beginning and its end, where the drive and the
    // file's own folder are.
    const int room = std::max(m_where->width(), 1);
    m_where->setText(m_where->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, room));
}

} // namespace porukano
