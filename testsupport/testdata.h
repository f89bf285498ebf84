#pragma once

// The corpus of real MARC files and workbooks from other projects, which is not part of the
// repository. It is looked for at the environment's QUENDA_TESTDATA_DIR, else at the folder the build
// was configured with (cmake -DQUENDA_TESTDATA_DIR=..., default ../shared/testdata beside the
// source tree). Tests that read it start with QUENDA_REQUIRE_TESTDATA(): without the corpus they are
// skipped with one line saying so, never failed.
//
// Every such test carries "RealFiles" in its suite or test name, so that CI can run exactly these
// once more without the corpus and see each of them skip (ctest -R RealFiles). A test by another
// name that reaches for the corpus fails here, before anyone relies on it being found.

#include <QDir>
#include <QString>
#include <gtest/gtest.h>
#include <string>

inline constexpr const char *realFilesTag = "RealFiles";

inline QString testData(const QString &relative = {})
{
    if (const auto *test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        const std::string name = std::string(test->test_suite_name()) + '.' + test->name();
        if (name.find(realFilesTag) == std::string::npos)
            ADD_FAILURE() << name << " reads the shared test data: its name must carry \"" << realFilesTag
                          << "\" (suite or test), so that it is run without the data too";
    }
    QString dir = qEnvironmentVariable("QUENDA_TESTDATA_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("QUENDA_TESTDATA", QStringLiteral(QUENDA_TESTDATA_DEFAULT));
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
