/*
 * Tests saving and loading of template files. everyProperty builds a template that sets every
 * layout field to a non-default value and has one element of each kind. The tests check that a
 * round trip keeps that template equal. They check that damaged, newer, mistyped or impossible
 * files are refused with a reason naming the file, leaving the target untouched. Failed saves
 * through write protection, a full disk or a missing folder must keep the earlier file.
 */
#include "labels/engine/templatefile.h"

#include "testsupport/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

LabelTemplate everyProperty()
{
    LabelTemplate t;
    t.name = QStringLiteral("책등 라벨");
    t.layout.paperName = QStringLiteral("Letter");
    t.layout.paperSize = QSizeF(215.9, 279.4);
    t.layout.marginLeft = 7.25;
    t.layout.marginTop = 12.5;
    t.layout.across = 5;
    t.layout.down = 9;
    t.layout.labelSize = QSizeF(38.1, 21.2);
    t.layout.spacingX = 2.5;
    t.layout.spacingY = 0.5;
    t.layout.shape = SheetLayout::Shape::RoundedRectangle;
    t.layout.cornerRadius = 2;
    t.layout.frame = true;
    t.layout.offsetX = -1.5;
    t.layout.offsetY = 0.75;
    using K = LabelElement::Kind;
    // One element for each of the eight kinds.
    for (K kind : {K::Text, K::DataText, K::Barcode, K::Line, K::Rectangle, K::Ellipse, K::Picture, K::Question}) {
        LabelElement e;
        e.kind = kind;
        // Each element's left edge differs by its index, so equal elements cannot hide a mixed-up
        // order.
        e.box = QRectF(1.5 + t.elements.size(), 2.25, 30.5, 8);
        // Rotation cycles through 0, 90, 180 and 270, so the second element carries the 90 that
        // the rotation case below rewrites.
        e.rotation = 90 * (t.elements.size() % 4);
        e.text = QStringLiteral("문구 %1").arg(t.elements.size());
        // Fields cycle fld1 to fld7, and the eighth element wraps to fld1.
        e.field = QStringLiteral("fld%1").arg(t.elements.size() % 7 + 1);
        e.fontFamily = QStringLiteral("NanumMyeongjo");
        e.fontSize = 7.5;
        e.bold = true;
        // Italic is set only for questions and a fill colour only for rectangles, so both set and
        // unset values go through the file.
        e.italic = kind == K::Question;
        e.color = QColor(10, 20, 30, 200);
        e.fillColor = kind == K::Rectangle ? QColor(250, 240, 230) : QColor();
        e.lineWidth = 0.45;
        e.hAlign = LabelElement::HAlign::Right;
        e.vAlign = LabelElement::VAlign::Bottom;
        e.symbology = LabelElement::Symbology::Codabar;
        e.showText = false;
        if (kind == K::Picture)
            e.picture = QByteArray("\x89PNG\r\n\x1a\n\0\1binary", 16);
        t.elements << e;
    }
    return t;
}

TEST(TemplateFile, SaveAndLoadKeepEveryProperty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backLabel.eti"));
    const LabelTemplate saved = everyProperty();
    QString error;
    ASSERT_TRUE(TemplateFile::save(path, saved, &error)) << error.toStdString();
    LabelTemplate loaded;
    ASSERT_TRUE(TemplateFile::load(path, &loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded, saved);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file contains its format tag as text, written with a space after the colon.
    EXPECT_TRUE(file.readAll().contains("\"format\": \"quenda-label-template\""));
}

TEST(TemplateFile, DamagedOrNewerFilesAreRefusedWhole)
{
    const QByteArray good = TemplateFile::toJson(everyProperty());
    QByteArray newer = good;
    // Each replace matches the exact text toJson writes; if it finds nothing, the copy stays good,
    // loads, and the test fails.
    newer.replace("\"version\": 1", "\"version\": 7");
    QByteArray wrongType = good;
    wrongType.replace("\"across\": 5", "\"across\": \"five\"");
    QByteArray unknownKind = good;
    unknownKind.replace("\"kind\": \"ellipse\"", "\"kind\": \"hologram\"");
    QByteArray badRotation = good;
    badRotation.replace("\"rotation\": 90", "\"rotation\": 45");
    QByteArray badPicture = good;
    // Corrupts the start of the stored picture text.
    badPicture.replace("\"picture\": \"iVBO", "\"picture\": \"!!!!");
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"truncated", good.left(good.size() / 2), "손상"},
        {"not json", QByteArray("PLab label\x01\x02"), "손상"},
        {"other json", QByteArray("{\"hello\": 1}"), "라벨 양식 파일이 아닙니다"},
        {"newer version", newer, "더 새로운 버전(7)"},
        {"wrong type", wrongType, "\"across\""},
        {"unknown kind", unknownKind, "\"kind\""},
        {"rotation", badRotation, "\"rotation\""},
        {"picture", badPicture, "\"picture\""},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("frontLabel.eti"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        LabelTemplate kept;
        // A name set in advance shows whether a refused load wrote anything into the template.
        kept.name = QStringLiteral("untouched");
        QString error;
        EXPECT_FALSE(TemplateFile::load(path, &kept, &error));
        EXPECT_TRUE(error.contains("frontLabel.eti")) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(kept.name, "untouched");
        EXPECT_TRUE(kept.elements.isEmpty());
    }
}

TEST(TemplateFile, LayoutsThatDoNotFitThePaperAreRefusedWithTheReason)
{
    const struct {
        const char *name;
        void (*change)(SheetLayout &);
        const char *reason; // nullptr: loads
    } cases[] = {
        {"as saved", [](SheetLayout &) {}, nullptr},
        {"labels right of the paper", [](SheetLayout &l) { l.marginLeft = 300; }, "용지 너비"},
        {"labels below the paper", [](SheetLayout &l) { l.down = 40; }, "용지 높이"},
        {"radius larger than the label", [](SheetLayout &l) { l.cornerRadius = 40; }, "모서리 반지름"},
        {"calibration moves the sheet away", [](SheetLayout &l) { l.offsetX = 90; }, "보정"},
        {"calibration at its limit", [](SheetLayout &l) { l.offsetY = -50; }, nullptr},
    };
    for (const auto &c : cases) {
        LabelTemplate t = everyProperty();
        c.change(t.layout);
        LabelTemplate loaded;
        QString error;
        const bool ok = TemplateFile::fromJson(TemplateFile::toJson(t), &loaded, &error);
        if (!c.reason) {
            EXPECT_TRUE(ok) << c.name << ": " << error.toStdString();
            continue;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        // A refused layout leaves the target's layout at its default, with no fields copied.
        EXPECT_EQ(loaded.layout, LabelTemplate().layout) << c.name << ": nothing half-loaded";
    }
}

TEST(TemplateFile, MissingFileIsNamed)
{
    LabelTemplate t;
    QString error;
    EXPECT_FALSE(TemplateFile::load(QStringLiteral("/nonexistent/backLabel.eti"), &t, &error));
    EXPECT_TRUE(error.contains("backLabel.eti"));
}

TEST(TemplateFile, WriteProtectedTemplateLoadsButIsNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frontLabel.eti"));
    QString error;
    ASSERT_TRUE(TemplateFile::save(path, everyProperty(), &error));
    // Read-only for everyone: loading must still work and saving must fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    LabelTemplate loaded;
    EXPECT_TRUE(TemplateFile::load(path, &loaded, &error)) << error.toStdString();
    EXPECT_FALSE(TemplateFile::save(path, LabelTemplate(), &error));
    EXPECT_TRUE(error.contains("frontLabel.eti"));
    EXPECT_TRUE(TemplateFile::load(path, &loaded, &error));
    // The refused save left the file's first contents.
    EXPECT_EQ(loaded, everyProperty());
}

TEST(TemplateFile, ASaveThatDoesNotFitOnTheDiskFailsAndLeavesTheEarlierTemplate)
{
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    const QString path = disk.path() + QStringLiteral("frontLabel.eti");
    QString error;
    // The empty template fits the small disk; the next save adds 12000 bytes of picture to each of
    // eight elements with only 8192 bytes free.
    ASSERT_TRUE(TemplateFile::save(path, LabelTemplate(), &error)) << error.toStdString();
    LabelTemplate bigger = everyProperty();
    for (LabelElement &e : bigger.elements)
        e.picture = QByteArray(12000, 'p');
    disk.leaveFree(8192);
    EXPECT_FALSE(TemplateFile::save(path, bigger, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("디스크 공간이 부족합니다"))) << error.toStdString();
    LabelTemplate loaded;
    EXPECT_TRUE(TemplateFile::load(path, &loaded, &error)) << error.toStdString();
    // Loading still gives the empty template, so the failed save did not damage the earlier file.
    EXPECT_EQ(loaded, LabelTemplate());
}

TEST(TemplateFile, SaveIntoMissingFolderFailsWithReason)
{
    QString error;
    // The reason must name the file even when its folder does not exist.
    EXPECT_FALSE(TemplateFile::save(QStringLiteral("/nonexistent/folder/frontLabel.eti"), LabelTemplate(), &error));
    EXPECT_TRUE(error.contains("frontLabel.eti"));
}

} // namespace
