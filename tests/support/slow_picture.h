// A picture whose decode ends when the test says, for the chooser's tests:
// what a huge picture is to the player, without the seconds of decoding.
#pragma once

#include <QFileInfo>
#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "pictures/loader.h"
#include "shell/preview_loader.h"

namespace support {

// The entry "slow.png" (no file is needed) decodes to a black picture once
// released, and fails as soon as its decode is stopped; every other entry is
// read as the program reads it. The decodes share the gate, not the test: a
// decode left behind may outlive it.
class SlowPicture {
public:
    ~SlowPicture() { release(); }

    shell::PreviewLoader::Decode decoder() const {
        return [gate = gate_](const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop,
                              const pictures::Early& early) -> files::Result<pictures::PictureLoad> {
            const QString name = QFileInfo(path).fileName();
            {
                const std::lock_guard lock(gate->mutex);
                ++gate->begun[name];
            }
            files::Result<pictures::PictureLoad> load = name == QLatin1String("slow.png")
                                                            ? slow(*gate, path, size, dpr, stop)
                                                            : pictures::load_picture(path, size, dpr, stop, early);
            const std::lock_guard lock(gate->mutex);
            ++gate->ended[name];
            return load;
        };
    }
    // Lets every decode of slow.png, under way or to come, end with its picture.
    void release() {
        const std::lock_guard lock(gate_->mutex);
        gate_->released = true;
        gate_->changed.notify_all();
    }
    // The decodes of the entries named name begun so far, and those ended.
    int begun(const QString& name) const { return count(gate_->begun, name); }
    int ended(const QString& name) const { return count(gate_->ended, name); }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        std::map<QString, int> begun, ended;
    };

    int count(const std::map<QString, int>& counts, const QString& name) const {
        const std::lock_guard lock(gate_->mutex);
        const auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    static files::Result<pictures::PictureLoad> slow(Gate& gate, const QString& path, QSize size, qreal dpr,
                                                     const std::atomic<bool>* stop) {
        std::unique_lock lock(gate.mutex);
        while (!gate.released && !(stop && stop->load())) gate.changed.wait_for(lock, std::chrono::milliseconds(10));
        if (!gate.released) return files::Failure{path, QStringLiteral("stopped")};
        QImage black(size, QImage::Format_RGB32);
        black.fill(Qt::black);
        black.setDevicePixelRatio(dpr);
        return pictures::PictureLoad{pictures::Loaded::picture, black};
    }

    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

}  // namespace support
