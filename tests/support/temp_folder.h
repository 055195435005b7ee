// A temporary current folder for the tests of the readers and of picture loading.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/qstring_print.h"

// A fresh temporary folder that is the current folder while a test runs.
class InTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    // Writes bytes to a file at a path relative to the folder, making the
    // folders on the way.
    static void write(const QString& path, std::string_view bytes) {
        ASSERT_TRUE(QFileInfo(path).dir().mkpath(QStringLiteral(".")));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }

    QTemporaryDir dir_;
    QString previous_;
};
