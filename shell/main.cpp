#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app.h"
#include "given_pictures.h"
#include "main_window.h"
#include "startup_data.h"

namespace {

// The usage text, UTF-8 like every text of the program.
constexpr const char* usage =
    "Použití: vavedodov [--help | --version]\n"
    "         vavedodov [OBRÁZEK | SLOŽKA]...\n"
    "\n"
    "Posuvná hra patnáct na fotografii. Hra čte soubor Vavedodov.ini\n"
    "z aktuální složky: spusťte ji ve složce se svými obrázky, nebo\n"
    "z nabídky aplikací, která ji spustí v ukázkové složce.\n"
    "\n"
    "Zadané obrázky hraje místo seznamu ze souboru, v zadaném pořadí;\n"
    "ze zadané složky vezme obrázky ve formátech, které umí číst,\n"
    "seřazené jako ve správci souborů (IMG_2 před IMG_10). Cesty, které\n"
    "nejde přečíst, vynechá. Není-li v aktuální složce Vavedodov.ini,\n"
    "čte ho ze složky prvního obrázku; není-li ani tam, hraje\n"
    "s výchozím nastavením.\n"
    "\n"
    "  --help     vypíše tuto nápovědu a skončí\n"
    "  --version  vypíše název a verzi a skončí\n"
    "\n"
    "Podrobnosti: man vavedodov\n";

// Answers --help and --version, whichever comes first before a "--", before
// any window system is touched, so neither needs a display. Returns true when
// the program is to end here.
bool answered(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("vavedodov " VAVEDODOV_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answered(argc, argv)) return 0;
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);  // the menu belongs in the window
    QApplication app(argc, argv);  // takes the toolkit's own options out of argv
    // The settings, the list or the pictures named, the built-in pictures and
    // the font list are read on a worker while the application is set up and
    // the window made.
    std::future<shell::StartupData> startup =
        shell::read_startup_async(pictures::path_arguments(QCoreApplication::arguments().mid(1)));
    shell::setup_application(app);
    MainWindow window(std::move(startup));
    window.show_centred();
    return app.exec();
}
