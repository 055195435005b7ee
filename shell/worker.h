// Work off the window's thread, one way for the whole program: start-up's
// reading, the chooser's decodes and the folders of a drop.
//
// A Worker runs jobs in the order they are posted, one at a time, on the
// program's few reading threads. A job is handed a stop request, which it
// polls between reads; the Worker's end drops the jobs not begun and asks the
// one under way to stop. A job carries its outcome back as a value: an
// exception inside it is caught and handed on as a failure, never swallowed.
// Outcomes come back on the thread of the receiver given, from its event
// loop, and never after the receiver or the Worker is gone.
//
// A read on a network share that went away, or on a card pulled out, may
// never return. Nothing on the window's side waits for a job that reads the
// game folder: a Worker's end returns at once, and its job goes on holding
// its thread until the read returns. (The window's first paint waits for the
// program's own pictures, which are not in the game folder, and the
// program's end for a short grace, see end_all.) The threads are few and
// fixed in number however many reads hang, so a job may wait for a thread. A
// job that names the file it reads (its key) is not begun while another job
// of the same key is under way, an abandoned one included: a second reader of
// a file whose first read hangs can sleep in the kernel where no signal
// reaches it, and the program could not end. Such a job is held, and the
// Worker tells so.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <variant>

#include "files/failure.h"

namespace shell {

// What a job gave: its value, or the failure that ended it.
template <class T>
using Outcome = files::Result<T>;

class Worker {
public:
    using Stop = std::atomic<bool>;
    // Hands a call to the receiver's thread, from inside a job: news before
    // its outcome (a camera's small copy of the photo being decoded).
    using Send = std::function<void(std::function<void()>)>;
    // Told whether a job waits for an earlier read of its file (see post).
    using Held = std::function<void(bool waiting)>;

    // The reading threads, at most; more jobs wait for one of them.
    static constexpr int kMaxThreads = 4;

    // Outcomes are delivered to receiver's thread; none once it is destroyed.
    explicit Worker(QObject* receiver);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues job, which runs off the window's thread as job(stop, send) and
    // returns a T; its outcome is handed to done on the receiver's thread,
    // unless the Worker is gone first. key, when not empty, names the file
    // the job reads (see above). held, when given, is called on the
    // receiver's thread, before done: held(true) if the job has to wait for
    // an earlier job of its key that is still under way, then held(false) as
    // it begins after all.
    template <class T, class Job, class Done>
    void post(Job job, Done done, QString key = {}, Held held = {}) {
        auto task = [job = std::move(job), done = std::move(done)](const Stop& stop, const Send& send) mutable {
            Outcome<T> outcome = run<T>(job, stop, send);
            send([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
        };
        queue(std::move(task), std::move(key), std::move(held));
    }

    // The program's end: drops every job not begun, asks those under way to
    // stop, and joins every thread that is done within grace. False when a
    // thread is still in a read then: it is left to the system, and the
    // program should end without running its static destructors beside it.
    // No job is begun afterwards.
    static bool end_all(std::chrono::milliseconds grace);

    struct Lane;  // the jobs of one Worker, as the threads see them

private:
    using Task = std::function<void(const Stop&, const Send&)>;

    template <class T, class Job>
    static Outcome<T> run(Job& job, const Stop& stop, const Send& send) {
        try {
            return Outcome<T>(std::in_place_index<0>, job(stop, send));
        } catch (...) {
            return Outcome<T>(std::in_place_index<1>, files::caught({}));
        }
    }

    void queue(Task task, QString key, Held held);

    std::shared_ptr<Lane> lane_;
};

}  // namespace shell
