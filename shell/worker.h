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
// fixed in number however many reads hang, so a job may wait for a thread.
//
// A job names the files it reads. It is not begun while another job that
// reads one of them is under way, an abandoned one included: a second reader
// of a file whose first read hangs can sleep in the kernel where no signal
// reaches it, and the program could not end. Such a job is held, and the
// Worker tells so.
//
// What the player asked for goes first: a job asked for begins before every
// read ahead, whenever posted. A read ahead only saves time later, so it
// never takes the last free thread, and it does not begin in a folder where
// a job that was abandoned is still under way: that folder is stalled (a
// share that stopped answering), and reading more of it would only hold more
// threads. The folder is taken from the path alone, as telling the device
// would need a call on the file that may hang itself. A job asked for in a
// stalled folder is still tried, but not on the last free thread, which
// stays for a working disk: however many reads hang, a photo there, a drop or
// a hand-over still begins.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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
    // Who wants a job's outcome.
    enum class Need {
        asked,  // the player, now
        ahead,  // nobody yet: a read ahead, which only saves time later
    };
    // What a job asked for waits for before it begins.
    enum class Wait {
        none,    // nothing: it begins
        file,    // an earlier read of one of its files, still under way
        thread,  // a free thread, as every one is in a read
    };
    // Told what a job asked for waits for, on the receiver's thread (see post).
    using Held = std::function<void(Wait)>;
    // What a job reads, and who wants it.
    struct Reads {
        QStringList files;  // the files it reads, as the job names them
        Need need = Need::asked;
    };

    // The reading threads, at most; more jobs wait for one of them. With the
    // toolkit's own threads (the window's, the display's and the session
    // bus's, and the two of its pool) and the error output's, the program
    // runs at most 12 threads.
    static constexpr int kMaxThreads = 5;

    // Outcomes are delivered to receiver's thread; none once it is destroyed.
    explicit Worker(QObject* receiver);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues job, which runs off the window's thread as job(stop, send) and
    // returns a T; its outcome is handed to done on the receiver's thread,
    // unless the Worker is gone first. reads names the files the job reads
    // and who wants it (see above); a job asked for makes the jobs of this
    // Worker before it asked for too, as they run first. held, when given, is
    // called on the receiver's thread, before done, for a job asked for: with
    // what it waits for each time that changes, and with Wait::none as it
    // begins after a wait.
    template <class T, class Job, class Done>
    void post(Job job, Done done, Reads reads = {}, Held held = {}) {
        auto task = [job = std::move(job), done = std::move(done)](const Stop& stop, const Send& send) mutable {
            Outcome<T> outcome = run<T>(job, stop, send);
            send([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
        };
        queue(std::move(task), std::move(reads), std::move(held));
    }

    // The player now asks for the jobs of this Worker not begun yet: a read
    // ahead onto which the player stepped.
    void hurry();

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

    void queue(Task task, Reads reads, Held held);

    std::shared_ptr<Lane> lane_;
};

}  // namespace shell
