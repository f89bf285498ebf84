/*
 * Checks the two label templates shipped in assets/templates: each must load, fit its paper and
 * use A4. The front label must carry the fld7 text and a Code128 barcode of fld6 with its text
 * shown. The spine label must print fld1 to fld5 centred, one per line.
 */
#include "labels/engine/templatefile.h"

#include <gtest/gtest.h>

namespace {

// Load errors, fit problems and a paper other than A4 are recorded as test failures, but the
// template is returned all the same.
LabelTemplate shipped(const char *name)
{
    LabelTemplate t;
    QString error;
    EXPECT_TRUE(
        TemplateFile::load(QStringLiteral(QUENDA_SOURCE_DIR "/assets/templates/") + QLatin1String(name), &t, &error))
        << error.toStdString();
    EXPECT_TRUE(t.layout.fitProblem().isEmpty()) << name;
    EXPECT_EQ(t.layout.paperName, "A4");
    return t;
}

TEST(ShippedTemplates, CoverLabelHasInstitutionAndCode128Barcode)
{
    const LabelTemplate t = shipped("frontLabel.eti");
    bool institution = false, barcode = false;
    for (const LabelElement &e : t.elements) {
        institution |= e.kind == LabelElement::Kind::DataText && e.field == "fld7";
        barcode |= e.kind == LabelElement::Kind::Barcode && e.field == "fld6" &&
            e.symbology == LabelElement::Symbology::Code128 && e.showText;
    }
    EXPECT_TRUE(institution);
    EXPECT_TRUE(barcode);
}

TEST(ShippedTemplates, SpineLabelHasTheCallNumberOnePartPerLineCentred)
{
    const LabelTemplate t = shipped("backLabel.eti");
    QStringList fields;
    // Starting at -4 lets a first box at top 0 pass. After that each data text must start at least
    // 4 below the previous one, for example at tops 0, 4, 8.
    double lastTop = -4;
    for (const LabelElement &e : t.elements)
        if (e.kind == LabelElement::Kind::DataText) {
            fields << e.field;
            EXPECT_EQ(e.hAlign, LabelElement::HAlign::Center);
            EXPECT_GE(e.box.top(), lastTop + 4);
            lastTop = e.box.top();
        }
    EXPECT_EQ(fields, QStringList({"fld1", "fld2", "fld3", "fld4", "fld5"}));
}

} // namespace
