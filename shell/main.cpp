#include <QApplication>

#include <cstring>

#include "shell/app.h"
#include "files/given_pictures.h"
#include "files/paths.h"
#include "shell/console.h"
#include "shell/font_warmup.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/picture_handoff.h"
#include "shell/startup_data.h"

namespace {

// The usage text, UTF-8 like every text of the program.
constexpr const char* kUsage =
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
            shell::console::write_output(kUsage);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            shell::console::write_output("vavedodov " VAVEDODOV_VERSION "\n");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answered(argc, argv)) return 0;
    shell::console::take_error_output();  // before anything writes to it
    shell::prepare_application();
    const shell::FontWarmup fonts;  // read while the application object is made
    QApplication app(argc, argv);  // takes the toolkit's own options out of argv
    const QStringList given =
        files::path_arguments(files::command_line_words(argc, argv, QCoreApplication::arguments()).mid(1));
    // Explorer starts the game once for each photo chosen: the first game
    // takes the others' photos into its list.
    shell::PictureHandoff handoff(given);
    if (handoff.handed_over()) return 0;
    // The game folder's files are read, and the built-in pictures decoded,
    // off the window's thread while the application is set up and the window
    // made; the window does not wait long for the files, and its first paint
    // waits for the pictures (GameStart).
    shell::GameStart start(given, true);
    shell::setup_application(app);
    shell::MainWindow window;
    handoff.receive(window);
    start.show(window);
    return shell::finish(app.exec());
}
