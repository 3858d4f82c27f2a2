#include "BenchData.h"

#include <QStringEncoder>
#include <QStringList>

#include <array>
#include <cstdint>

using namespace Qt::Literals::StringLiterals;

namespace porukano::bench {

namespace {

// A small, fast generator; the benchmark needs variety, not quality.
class Lcg
{
public:
    explicit Lcg(unsigned seed) : m_state(seed * 2654435761u + 1) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    const QString &pick(const QStringList &list) { return list[static_cast<qsizetype>(next() % list.size())]; }

private:
    std::uint64_t m_state;
};

struct Theme
{
    QString title;
    QString suffix;
    QStringList heads;
    QStringList tails;
    bool stacks = true; // two heads in a row still read naturally
};

const std::array<Theme, 4> &themes()
{
    static const std::array<Theme, 4> all{{
        {u"いつ"_s,
         QString(),
         {u"三年前の"_s, u"去年の"_s, u"あしたの"_s, u"真夏の"_s, u"大雪の"_s, u"月曜日の"_s, u"遠足の"_s,
          u"誕生日の"_s, u"夜明け前の"_s, u"給料日の"_s, u"文化祭の"_s, u"満月の"_s, u"大晦日の"_s, u"十年後の"_s,
          u"雨上がりの"_s},
         {u"朝"_s, u"昼休み"_s, u"夕方"_s, u"真夜中"_s, u"放課後"_s, u"おやつの時間"_s, u"帰り道"_s, u"五時ごろ"_s,
          u"晩ごはんの前"_s, u"始業式の日"_s, u"ひるさがり"_s, u"午前二時"_s}},
        {u"どこで"_s,
         u"で"_s,
         {u"駅前の"_s, u"となり町の"_s, u"山奥の"_s, u"屋上の"_s, u"海辺の"_s, u"地下の"_s, u"校庭の"_s, u"雲の上の"_s,
          u"商店街の"_s, u"おばあちゃんの家の"_s, u"二丁目の"_s, u"月面の"_s, u"宇宙船の"_s, u"港の"_s},
         {u"コンビニ"_s, u"公園"_s, u"図書館"_s, u"銭湯"_s, u"体育館"_s, u"ラーメン屋"_s, u"バス停"_s, u"温泉"_s,
          u"遊園地"_s, u"魚市場"_s, u"台所"_s, u"神社"_s, u"交番"_s, u"観覧車"_s}},
        {u"だれが"_s,
         u"が"_s,
         {u"となりの"_s, u"近所の"_s, u"伝説の"_s, u"眠そうな"_s, u"元気すぎる"_s, u"無口な"_s, u"うわさの"_s,
          u"ひげの"_s, u"新人の"_s, u"八十歳の"_s, u"自称天才の"_s, u"迷子の"_s},
         {u"おじいさん"_s, u"校長先生"_s, u"宇宙人"_s, u"ねこ"_s, u"お巡りさん"_s, u"忍者"_s, u"パン屋さん"_s,
          u"王様"_s, u"幽霊"_s, u"ペンギン"_s, u"小学生"_s, u"社長"_s, u"魔法使い"_s, u"カッパ"_s}},
        {u"何をした"_s,
         QString(),
         {u"カレーを"_s, u"タコ焼きを"_s, u"自転車を"_s, u"ラジオ体操を"_s, u"宿題を"_s, u"おにぎりを"_s,
          u"大声で歌を"_s, u"ダンスを"_s, u"昼寝を"_s, u"手紙を"_s, u"大根を"_s, u"けん玉を"_s, u"花火を"_s},
         {u"三杯おかわりした"_s, u"全力で走らせた"_s, u"こっそり始めた"_s, u"空に投げた"_s, u"百回くり返した"_s,
          u"ていねいに磨いた"_s, u"逆立ちでやった"_s, u"友だちに自慢した"_s, u"ひとりじめした"_s, u"忘れて帰った"_s,
          u"こっそり食べた"_s, u"大事に育てた"_s},
         false},
    }};
    return all;
}

} // namespace

QString generateDataFile(int sections, int itemsPerSection, unsigned seed)
{
    Lcg random(seed);
    QString text;
    // About 12 characters a line; reserving spares the regrowth copies.
    text.reserve(qsizetype(sections) * (itemsPerSection + 4) * 13);
    for (int s = 0; s < sections; ++s) {
        const Theme &theme = themes()[static_cast<std::size_t>(s % 4)];
        text += u"; セクション "_s + QString::number(s + 1) + u"\r\n"_s;
        text += u"="_s + theme.title + u"\r\n"_s;
        if (!theme.suffix.isEmpty())
            text += u"@"_s + theme.suffix + u"\r\n"_s;
        if (s >= 4 && s % 5 == 0)
            text += u"[ENABLED]\r\n"_s;
        for (int k = 0; k < itemsPerSection; ++k) {
            // Now and then a longer phrase: "去年の真夏の朝", "近所の伝説のねこ".
            if (theme.stacks && random.next() % 6 == 0)
                text += random.pick(theme.heads);
            text += random.pick(theme.heads);
            text += random.pick(theme.tails);
            text += u"\r\n"_s;
        }
        text += u"*****\r\n"_s;
    }
    return text;
}

QByteArray encodeShiftJis(const QString &text)
{
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

QByteArray encodeUtf8(const QString &text)
{
    return text.toUtf8();
}

} // namespace porukano::bench
