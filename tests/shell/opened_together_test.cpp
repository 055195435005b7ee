// Photos a file manager opens with the game together, one start of the game
// each: the first game gathers them into one list, in the order of the
// starts, until the player opens the chooser; later ones come as a drop.
#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "shell/main_window.h"
#include "shell/opened_together.h"
#include "shell/picture_chooser.h"
#include "tests/support/open_windows.h"
#include "tests/support/qstring_print.h"
#include "tests/support/window_helpers.h"

namespace shell {
namespace {

TEST(OpenedTogether, ListsThePicturesInTheOrderOfTheirStarts) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int64_t, std::vector<QString>>> later;
        std::vector<QString> list;
    };
    const Case cases[] = {
        {"later starts after the game's own", {{30, {"b"}}, {40, {"c", "d"}}}, {"a", "b", "c", "d"}},
        {"starts that reach the game out of order", {{40, {"c"}}, {10, {"z"}}, {30, {"b"}}}, {"z", "a", "b", "c"}},
        {"starts of the same moment in their coming", {{20, {"x"}}, {20, {"y"}}}, {"a", "x", "y"}},
        {"a start that gave nothing", {{10, {}}, {30, {"b"}}}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::OpenedTogether together(20, {"a"});
        std::vector<QString> list;
        for (const auto& [order, pictures] : c.later) list = together.add(order, pictures);
        EXPECT_EQ(list, c.list);
    }
}

// A photo of one colour.
void photo(const support::GameFolder& folder, const QString& name, QRgb colour) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(folder.path(name), "PNG")) ADD_FAILURE() << "cannot write " << name.toStdString();
}

constexpr QRgb kRed = 0xd01010, kGreen = 0x10d010, kBlue = 0x1010d0, kYellow = 0xd0d010;

struct HandedOver : ::testing::Test {
    support::GameFolder folder;  // the start folder: the photos, no settings
    support::MessageRecorder messages;
    std::unique_ptr<MainWindow> w;

    void SetUp() override {
        photo(folder, "červená.png", kRed);
        photo(folder, "zelená.png", kGreen);
        photo(folder, "modrá.png", kBlue);
        photo(folder, "žlutá.png", kYellow);
        w = std::make_unique<MainWindow>(shell::read_startup({QStringLiteral("červená.png")}));
        w->show_centred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    PictureChooser* chooser() const { return support::chooser_of(*w); }
    // The colour of the chooser's picture once it has come.
    QRgb shown() const {
        PictureChooser* c = chooser();
        if (!c || !support::wait_for_picture(*c)) return 0;
        const QImage p = support::preview_picture(*c);
        return p.pixel(p.width() / 2, p.height() / 2) & 0xffffff;
    }
    void step(const char* button) const {
        QTest::mouseClick(chooser()->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // Drops path on the main window, as a file manager does.
    void drop(const QString& path) const {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = w->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &dropped);
    }
};

// PNGs come back exact; the chooser scales a one-colour picture to itself.
TEST_F(HandedOver, BeforeTheChooserOpensThePhotosGatherInTheOrderOfTheirStarts) {
    w->gather_opened_together(20);
    w->take_handed_over(30, folder.path(""), {QStringLiteral("zelená.png")});
    w->take_handed_over(10, QDir::rootPath(), {folder.path("modrá.png")});
    EXPECT_EQ(chooser(), nullptr);  // nothing shows while they gather
    // The hand-overs are looked at in turn with the drops, so by the time the
    // drop opens the chooser they are in the list, before the dropped photo.
    drop(folder.path("žlutá.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser() != nullptr; }, 10000));
    EXPECT_EQ(shown(), kYellow);
    step("previousButton");
    EXPECT_EQ(shown(), kGreen);
    step("previousButton");
    EXPECT_EQ(shown(), kRed);
    step("previousButton");
    EXPECT_EQ(shown(), kBlue);  // the earliest start, first
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(HandedOver, OnceThePlayerHasOpenedTheChooserAPhotoComesAsADrop) {
    w->gather_opened_together(20);
    w->open_chooser();
    EXPECT_EQ(shown(), kRed);
    w->take_handed_over(30, folder.path(""), {QStringLiteral("modrá.png")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser() && shown() == kBlue; }, 60000));
    step("previousButton");
    EXPECT_EQ(shown(), kRed);
}

// A game that was not started with photos (from the menu) takes a photo
// handed over as a drop: the chooser opens on it, after the list.
TEST_F(HandedOver, AGameNotStartedWithPhotosTakesThemAsADrop) {
    w->take_handed_over(5, folder.path(""), {QStringLiteral("zelená.png"), QStringLiteral("chybí.png")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser() != nullptr; }, 10000));
    EXPECT_EQ(shown(), kGreen);
    step("previousButton");
    EXPECT_EQ(shown(), kRed);
}

}  // namespace
}  // namespace shell
