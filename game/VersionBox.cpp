#include "VersionBox.h"

#include "JapaneseFonts.h"
#include "TaskBarHints.h"
#include "Twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr qreal kPointSize = 11.25;

// The light grey of the contact boxes, the face colour the box was drawn for.
const QColor kTextBoxGrey(192, 192, 192);

} // namespace

QString VersionBox::creditText()
{
    return u"Copyright (C) 2026"_s;
}

QString VersionBox::creditName()
{
    return u"ぷるもなSOFT"_s;
}

// The contact rows carry illustrative values on the reserved example.com
// domain; a packager replaces them with real ones.
QString VersionBox::onlineIdLabel()
{
    return u"example.com ID："_s;
}

QString VersionBox::onlineId()
{
    return u"purumona-0000"_s;
}

QString VersionBox::mailAddress()
{
    return u"soft@example.com"_s;
}

QString VersionBox::homePage()
{
    return u"https://example.com/soft/"_s;
}

VersionBox::VersionBox(const QString &versionText, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"Version"_s);
    keepOffTaskBar(*this);
    setWindowTitle(u"バージョン"_s);
    setSizeGripEnabled(false);

    const QString fixed = fixedGothicFamily();
    const QString proportional = proportionalGothicFamily();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;

    addLabel(u"Label1"_s, QRect(120, 120, 4815, 255), u"ポルカノ"_s, centred, fixed);
    addLabel(u"Label2"_s, QRect(120, 360, 4815, 255), u"Version "_s + versionText, centred, fixed);
    addLabel(u"Label3"_s, QRect(120, 600, 3375, 255), creditText(), centred, fixed);
    QLineEdit *text4 = addTextBox(u"Text4"_s, QRect(3480, 600, 1455, 270), creditName(), fixed);
    addLabel(u"Label4_0"_s, QRect(120, 840, 2415, 255), onlineIdLabel(), right, fixed);
    QLineEdit *text1 = addTextBox(u"Text1"_s, QRect(2520, 840, 2415, 270), onlineId(), fixed);
    addLabel(u"Label5"_s, QRect(120, 1080, 2415, 255), u"E-Mail："_s, right, fixed);
    QLineEdit *text2 = addTextBox(u"Text2"_s, QRect(2520, 1080, 2415, 270), mailAddress(), proportional);
    addLabel(u"Label6"_s, QRect(120, 1320, 1215, 255), u"ﾎｰﾑﾍﾟｰｼﾞ："_s, right, fixed);
    QLineEdit *text3 = addTextBox(u"Text3"_s, QRect(1320, 1320, 3615, 270), homePage(), proportional);

    // A line two pixels wide across the box, centred on its design position.
    auto *line = new QFrame(this);
    line->setObjectName(u"Line1"_s);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    line->setGeometry(twips(120), twips(1620) - 1, twips(4920) - twips(120), 2);

    addLabel(u"Label7"_s, QRect(120, 1680, 4815, 255), u"このソフトはフリーソフトウェアです"_s, centred, fixed);
    addLabel(u"Label8"_s, QRect(120, 1920, 4815, 255), u"ＨＰや各ＩＤはコピー出来ます"_s, centred, proportional);
    addLabel(u"Label10"_s, QRect(120, 2160, 4815, 255), u"ユーザーサポートの場所など詳しいことは"_s, centred, fixed);
    addLabel(u"Label11"_s, QRect(120, 2400, 4815, 255), u"ヘルプやREADME.TXTをご覧下さい"_s, centred, fixed);

    auto *ok = new QPushButton(u"ＯＫ"_s, this);
    ok->setObjectName(u"Command1"_s);
    ok->setGeometry(twipsRect(1980, 2820, 1095, 375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // A screen reader names each read-only field by the label beside it.
    const auto nameAfterLabel = [](QLineEdit *field, QString label) {
        if (label.endsWith(u'：'))
            label.chop(1);
        field->setAccessibleName(label);
    };
    nameAfterLabel(text4, creditText());
    nameAfterLabel(text1, onlineIdLabel());
    nameAfterLabel(text2, u"E-Mail："_s);
    nameAfterLabel(text3, u"ﾎｰﾑﾍﾟｰｼﾞ："_s);

    setTabOrder(ok, text4);
    setTabOrder(text4, text1);
    setTabOrder(text1, text2);
    setTabOrder(text2, text3);
    ok->setFocus();

    // The client area's size and screen position; setGeometry() marks the
    // position as chosen, so the dialog does not centre itself on show.
    setGeometry(QRect(twipsPoint(5160, 5595), twipsSize(5085, 3330)));
    setFixedSize(twipsSize(5085, 3330));
}

QLabel *VersionBox::addLabel(const QString &name, const QRect &twipsGeometry, const QString &text,
                             Qt::Alignment alignment, const QString &family)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(alignment);
    label->setFont(gothicFont(family, kPointSize));
    label->setGeometry(twipsRect(twipsGeometry.x(), twipsGeometry.y(), twipsGeometry.width(), twipsGeometry.height()));
    return label;
}

QLineEdit *VersionBox::addTextBox(const QString &name, const QRect &twipsGeometry, const QString &text,
                                  const QString &family)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setText(text);
    // Show the start of a long address rather than its end.
    box->setCursorPosition(0);
    box->setFont(gothicFont(family, kPointSize));
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, kTextBoxGrey);
    grey.setColor(QPalette::Text, Qt::black);
    box->setPalette(grey);
    box->setGeometry(twipsRect(twipsGeometry.x(), twipsGeometry.y(), twipsGeometry.width(), twipsGeometry.height()));
    return box;
}

void VersionBox::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button, so Escape has nothing to press.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace porukano
