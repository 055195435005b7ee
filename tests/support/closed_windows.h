// Windows closed during a test are deleted when it ends, as the toolkit's own
// test runner does after each test. A window with WA_DeleteOnClose (the
// chooser) only asks the event loop to delete it, and a test that never
// returns to the loop would leave it, and the thread it owns, running until
// the program exits.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace support {

struct DeleteClosedWindows : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace support
