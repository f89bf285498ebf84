#include "inspectionfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The workbook's first sheet as Debian's xlrd (.xls) or openpyxl (.xlsx) reads it: per cell
// [type, value, background, font colour, bold, italic, number format].
QJsonObject readBack(const QString &path)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {QStringLiteral(QUENDA_SOURCE_DIR "/worklists/tests/dump_workbook.py"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "dump_workbook.py: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object()[u"sheets"_s].toArray().first().toObject();
}

TEST_F(InspectionWindowTest, SavedWorkbookShowsTheMarkedRowsYellowAndTheIsbnAsText)
{
    book(u"9788992036320"_s, u"도시탐험가들"_s);
    book(u"9791185264035"_s, u"수도원에 간 CEO"_s);
    load({{u"1"_s, u"9788992036320"_s, u"도시탐험가들"_s, u"가렛"_s, u"비채"_s, u"2007"_s},
          {u"2"_s, u"0012345678"_s, u"로쟈의 인문학 서재"_s, u"이현우"_s, u"웅진씽크빅"_s, u"2009"_s},
          {u"3"_s, u"9791185264035"_s, u"수도원에 간 CEO"_s, u"그륀"_s, u"다반"_s, u"2014"_s}});
    tick({u"순번"_s});
    scan(u"9788992036320"_s);
    scan(u"9791185264035"_s);
    ASSERT_EQ(markedRows(), (QList<int>{1, 3}));

    for (const QString &name : {u"result.xls"_s, u"result.xlsx"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        messages.texts.clear();
        ASSERT_TRUE(window->exportSheet(path));
        EXPECT_EQ(messages.texts, QStringList{u"엑셀다운로드 완료"_s});
        const QJsonObject sheet = readBack(path);
        EXPECT_EQ(sheet[u"name"_s].toString(), u"ResultSheet"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        ASSERT_EQ(rows.size(), 4);
        const QJsonArray header = rows[0].toArray();
        ASSERT_EQ(header.size(), 6);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(header[c].toArray()[1].toString(), InspectionList::columnTitles()[c]);
        for (int r = 1; r <= 3; ++r) {
            const QJsonArray cells = rows[r].toArray();
            const bool marked = r != 2;
            for (int c = 0; c < 6; ++c) {
                const QJsonArray cell = cells[c].toArray();
                SCOPED_TRACE(r * 10 + c);
                EXPECT_EQ(cell[2].toString(), marked ? u"FFFF00"_s : QString());
            }
            const QJsonArray isbn = cells[1].toArray();
            EXPECT_EQ(isbn[0].toString(), u"s"_s);
            EXPECT_EQ(isbn[6].toString(), u"@"_s);
            EXPECT_EQ(cells[0].toArray()[0].toString(), u"n"_s);   // only the ISBN column is text
        }
        EXPECT_EQ(rows[2].toArray()[1].toArray()[1].toString(), u"0012345678"_s);
        EXPECT_EQ(rows[3].toArray()[1].toArray()[1].toString(), u"9791185264035"_s);
    }
}

} // namespace
