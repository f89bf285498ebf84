#pragma once

// The corpus of real MARC files and workbooks from other projects, which is not part of the
// repository. It is looked for at the environment's QUENDA_TESTDATA_DIR, else at the folder the build
// was configured with (cmake -DQUENDA_TESTDATA_DIR=..., default ../shared/testdata beside the
// source tree). Tests that read it start with QUENDA_REQUIRE_TESTDATA(): without the corpus they are
// skipped with one line saying so, never failed.

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

inline QString testData(const QString &relative = {})
{
    QString dir = qEnvironmentVariable("QUENDA_TESTDATA_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("QUENDA_TESTDATA", QStringLiteral(QUENDA_TESTDATA));
    return relative.isEmpty() ? dir : dir + u'/' + relative;
}

// Empty when the corpus is there; else the line a skipped test prints.
inline QString missingTestData()
{
    if (QDir(testData()).exists())
        return {};
    return QStringLiteral("test data not found at %1: point QUENDA_TESTDATA_DIR at the folder holding marc/ and xls/")
        .arg(QDir::cleanPath(testData()));
}

#define QUENDA_REQUIRE_TESTDATA()                                                                                      \
    if (const QString quendaMissingTestData = missingTestData(); !quendaMissingTestData.isEmpty())                     \
    GTEST_SKIP() << quendaMissingTestData.toStdString()
