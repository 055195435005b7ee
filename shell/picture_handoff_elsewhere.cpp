/*
 * Hands nothing over: handed_over() stays false, and the empty Session completes the type that
 * unique_ptr deletes.
 */
#include "shell/picture_handoff.h"

namespace shell {

struct PictureHandoff::Session {};

PictureHandoff::PictureHandoff(const QStringList&) {}

PictureHandoff::~PictureHandoff() = default;

void PictureHandoff::receive(MainWindow&) {}

}  // namespace shell
