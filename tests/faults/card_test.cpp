// The readers on a card that goes bad: reads that fail half-way through a
// file, and a read that never returns until the card lets it go, while the
// card's other files are still read.
#include "files/given_pictures.h"
#include "pictures/loader.h"
#include "files/startup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include "tests/faults/card.h"
#include "tests/faults/game_files.h"
#include "tests/support/picture_loads.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_folder.h"

namespace {

using pictures::Loaded;

// A card with a camera's photo, a PNG, a game folder's files and a folder of
// pictures, mounted over an empty folder; the current folder is the card.
class OnACard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(source_.isValid() && mount_point_.isValid());
        write("foto.jpg", game_files::camera_photo(320, 240, 5));
        write("foto.png", game_files::encoded(game_files::noise(240, 160, 6), "png"));
        write("druha.jpg", game_files::camera_photo(160, 120, 8));
        write("Vavedodov.ini", game_files::settings);
        write("seznam.txt", game_files::list_of(2000));
        for (const char* name : {"obrazky/a.jpg", "obrazky/b.png"}) write(name, "x");
        card_ = std::make_unique<faults::Card>(source_.path(), mount_point_.path());
        END_UNLESS_MOUNTED(*card_);
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(mount_point_.path()));
    }
    void TearDown() override {
        if (!previous_.isEmpty()) QDir::setCurrent(previous_);
    }

    void write(const char* name, const std::string& bytes) {
        QFile f(source_.filePath(QString::fromUtf8(name)));
        QDir(source_.path()).mkpath(QFileInfo(f).dir().path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    qint64 half_of(const char* name) const { return QFileInfo(source_.filePath(name)).size() / 2; }

    static support::Load load(const char* name) {
        return pictures::load_picture(QString::fromUtf8(name), QSize(96, 96));
    }

    QTemporaryDir source_;
    QTemporaryDir mount_point_;
    QString previous_;
    std::unique_ptr<faults::Card> card_;
};

// A photo whose reads fail half-way is a picture that cannot be read, where
// the same photo read whole from the card loads.
TEST_F(OnACard, APhotoThatFailsHalfWayCannotBeRead) {
    for (const char* name : {"foto.jpg", "foto.png"}) {
        SCOPED_TRACE(name);
        const QImage whole = support::picture_of(load(name));
        ASSERT_FALSE(whole.isNull());
        card_->fail_from(name, half_of(name));
        const support::Load cut = load(name);
        ASSERT_NE(support::failure_of(cut), nullptr);
        EXPECT_FALSE(support::failure_of(cut)->reason.isEmpty());
        card_->serve(name);
        EXPECT_EQ(support::picture_of(load(name)), whole);
    }
}

// A list whose reads fail half-way calls for the settings message, with no
// list kept; the card's folder is still listed whole.
TEST_F(OnACard, AListThatFailsHalfWayCallsForTheMessage) {
    ASSERT_EQ(files::read_startup_files().list.size(), 2000u);
    card_->fail_from("seznam.txt", half_of("seznam.txt"));
    const files::StartupFiles got = files::read_startup_files();
    EXPECT_EQ(got.settings.message, files::SettingsMessage::faulty);
    EXPECT_TRUE(got.list.empty());
    ASSERT_EQ(got.reasons.size(), 1u);
    EXPECT_EQ(got.reasons[0].subject, QStringLiteral("seznam.txt"));
    EXPECT_FALSE(got.reasons[0].reason.isEmpty());
    EXPECT_EQ(files::given_pictures({"obrazky"}, QDir::currentPath(), files::picture_suffixes()).size(), 2u);
}

// A read that does not return holds up only the load that made it: the
// card's other photos load meanwhile, and once the card gives up the read,
// the held load ends as a picture that cannot be read.
TEST_F(OnACard, AReadThatHangsHoldsUpOnlyItsOwnLoad) {
    card_->hang_from("foto.jpg", half_of("foto.jpg"));
    support::Load held = pictures::PictureLoad{Loaded::none, {}};
    std::thread loader([&held] { held = load("foto.jpg"); });
    const std::string hold = card_->wait_for_hold();
    EXPECT_EQ(hold.substr(0, hold.find(' ')), "foto.jpg");
    EXPECT_EQ(support::status_of(load("druha.jpg")), Loaded::picture);
    EXPECT_EQ(support::status_of(load("foto.png")), Loaded::picture);
    card_->release();
    loader.join();
    EXPECT_EQ(support::status_of(held), Loaded::failed);
}

// Start-up sniffs the first bytes of a file named without a picture's
// suffix. A file that says it holds nothing, as those of /proc do, is not
// read: a read of /proc/kmsg waits for the kernel's next message, and held
// start-up, and the window with it, until then. The card's empty file holds
// any read, as /proc/kmsg does; a photo without a suffix is still sniffed.
// Once the pictures are given, a read of another file of the card is held:
// the first read the card holds shows which came first.
TEST_F(OnACard, AFileThatHoldsNothingIsNotSniffed) {
    write("zpravy", "");
    write("fotka", game_files::camera_photo(160, 120, 9));
    card_->hang_from("zpravy", 0);
    card_->hang_from("foto.png", 0);
    std::vector<QString> given;
    std::thread start([&given] {
        given = files::given_pictures({"zpravy", "fotka"}, QDir::currentPath(), files::picture_suffixes());
        load("foto.png");
    });
    const std::string hold = card_->wait_for_hold();
    card_->release();
    start.join();
    EXPECT_EQ(hold.substr(0, hold.find(' ')), "foto.png");
    EXPECT_EQ(given, std::vector<QString>{QDir::current().filePath("fotka")});
}

}  // namespace
