#include "shell/announce_platform.h"

namespace shell::accessibility {

// AT-SPI readers speak the shown object and its changed name that announce
// sends: nothing more is needed.
void tell_reader(QObject*, const QString&) {}

}  // namespace shell::accessibility
