// Any bytes as a picture file, loaded whole through the loader the game
// uses: from a file, behind its size limits, with the toolkit's decoders.
//
// The first three bytes are the board's width and height in device pixels
// (1 to 64 each) and flags: bit 0 asks for the camera's copy, bits 1 and 2
// pick the device pixel ratio, bit 3 stops the load before it starts. The
// rest is the file. A picture comes back at exactly that size and ratio, or
// the load fails; a stopped load fails; the camera's copy comes at most once,
// only from a whole JPEG, at the same size; the picture is the same whether
// the copy was asked for or not; and no picture comes from a header that
// claims more pixels than the limit.
#include "pictures/loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImageReader>
#include <QString>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}  // decoders warn of every broken file

// The file that each run writes its input to: one per process, in the
// temporary folder, which tools/fuzz.sh makes for each run and removes after
// it (the fuzzer leaves without running exit handlers).
const QString& file_path() {
    static const QString path = QDir::tempPath() + QStringLiteral("/loader_fuzz.%1.pic").arg(::getpid());
    return path;
}

void write_file(std::string_view bytes) {
    std::FILE* f = std::fopen(file_path().toLocal8Bit().constData(), "wb");
    check(f != nullptr);
    check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    check(std::fclose(f) == 0);
}

// The size that the file's header claims, as the toolkit's readers tell it.
QSize claimed_size(std::string_view bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    return QImageReader(&in).size();
}

// The picture that a load gave, null for a failure, which names the file and
// says why.
QImage picture_of(const files::Result<pictures::PictureLoad>& load) {
    if (const auto* failure = std::get_if<files::Failure>(&load)) {
        check(failure->subject == file_path() && !failure->reason.isEmpty());
        return {};
    }
    const pictures::PictureLoad& loaded = std::get<pictures::PictureLoad>(load);
    check(loaded.status == pictures::Loaded::picture && !loaded.image.isNull());
    return loaded.image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const bool once = [] {
        qInstallMessageHandler(quiet);
        // The toolkit refuses to allocate a picture past 128 MB; 16 MB here,
        // so that a small file claiming a big picture costs milliseconds, not
        // a second, and a run stays short. Past it a picture fails as it does
        // past the real limit.
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)once;
    const QSize board(1 + data[0] % 64, 1 + data[1] % 64);
    const bool wants_copy = data[2] & 1;
    static constexpr qreal ratios[] = {1.0, 1.25, 1.5, 2.0};
    const qreal dpr = ratios[(data[2] >> 1) & 3];
    const bool stopped = data[2] & 8;
    const std::string_view file(reinterpret_cast<const char*>(data + 3), size - 3);
    write_file(file);

    const std::atomic<bool> stop{stopped};
    int copies = 0;
    const pictures::Early early = [&](const QImage& copy) {
        ++copies;
        check(!copy.isNull() && copy.size() == board && copy.devicePixelRatio() == dpr);
    };
    const QImage picture =
        picture_of(pictures::load_picture(file_path(), board, dpr, &stop, wants_copy ? early : pictures::Early()));

    if (!picture.isNull()) check(picture.size() == board && picture.devicePixelRatio() == dpr);
    if (stopped) check(picture.isNull() && copies == 0);
    check(copies <= 1);
    if (copies == 1) check(file.starts_with("\xFF\xD8"));

    if (!picture.isNull()) {
        const QSize claimed = claimed_size(file);
        check(!claimed.isValid() || qint64(claimed.width()) * claimed.height() <= pictures::kMaxPicturePixels);
    }

    // The copy is looked for in a JPEG alone; for any other file the two loads
    // would be the same code.
    if (wants_copy && !stopped && file.starts_with("\xFF\xD8")) {
        check(picture_of(pictures::load_picture(file_path(), board, dpr)) == picture);
    }
    return 0;
}
