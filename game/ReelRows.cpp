#include "ReelRows.h"

#include "JapaneseFonts.h"
#include "ReelCell.h"
#include "StopButton.h"
#include "Twips.h"

#include <QFrame>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Row geometry in twips, relative to the frame that holds all twelve
// controls; the frame itself lies off the client area by (-135, -75).
constexpr int kFrameLeft = -135;
constexpr int kFrameTop = -75;
constexpr int kRowTop[ReelGame::ReelCount] = {240, 660, 1080, 1500};
constexpr int kRowHeight = 375;

const QString kDefaultTitles[ReelGame::ReelCount] = {u"いつ"_s, u"どこで"_s, u"だれが"_s, u"何をした"_s};
const QString kSampleItems[ReelGame::ReelCount] = {u"ある晴れた日に"_s, u"屋根の上で"_s, u"ペンギンが"_s,
                                                   u"ワルツを踊った"_s};

} // namespace

ReelRows buildReelRows(QWidget &client)
{
    ReelRows rows;
    auto *frame = new QFrame(&client);
    frame->setObjectName(u"Frame1"_s);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setGeometry(twipsRect(kFrameLeft, kFrameTop, 7575, 2235));
    rows.frame = frame;

    // The reels draw their text unhinted, by the face's design metrics: a
    // text's width then follows the sizes the fit tries evenly, and the face
    // needs no hinting set-up (a scan of its whole character map) before the
    // first frame.
    QFont cellFont = installedGothicFont(proportionalGothicFamily(), 14.25);
    cellFont.setHintingPreference(QFont::PreferNoHinting);
    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        // Each row's three controls share an invisible holder, so that a
        // screen reader meets the row as one group; the controls keep their
        // places in the frame.
        auto *row = new QWidget(frame);
        row->setObjectName(u"Row_%1"_s.arg(r));
        row->setGeometry(twipsRect(0, kRowTop[r], 7575, kRowHeight));
        rows.groups[r] = row;

        auto *title = new ReelCell(cellFont, row);
        title->setObjectName(u"Label1_%1"_s.arg(r));
        title->setGeometry(twipsRect(180, 0, 1515, kRowHeight));
        title->setCellText(kDefaultTitles[r]);
        rows.titles[r] = title;

        auto *item = new ReelCell(cellFont, row);
        item->setObjectName(u"Label2_%1"_s.arg(r));
        item->setGeometry(twipsRect(1680, 0, 3855, kRowHeight));
        item->setCellText(kSampleItems[r]);
        rows.items[r] = item;

        auto *stop = new StopButton(u"ｽﾄｯﾌﾟ(&%1)"_s.arg(r + 1), row);
        stop->setObjectName(u"Command1_%1"_s.arg(r));
        stop->setGeometry(twipsRect(5640, 0, 1095, kRowHeight));
        stop->setAutoDefault(false);
        rows.stops[r] = stop;
    }
    for (int r = 1; r < ReelGame::ReelCount; ++r)
        QWidget::setTabOrder(rows.stops[r - 1], rows.stops[r]);
    return rows;
}

} // namespace porukano
