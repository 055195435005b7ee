// Work off the window's thread, one way for the whole program: start-up's
// reading, the chooser's decodes and the folders of a drop.
//
// A Worker runs jobs in the order they are posted, one at a time, on a thread
// of its own. A job is handed a stop request, which it polls between reads;
// the Worker's end drops the jobs not begun and asks the one under way to
// stop (a caller that drops a job under way lets its Worker go and takes a
// new one). A job carries its outcome back as a value: an exception inside it is caught and
// handed on as the failure's text, never swallowed. Outcomes come back on the
// thread of the receiver given, from its event loop, and never after the
// receiver or the Worker is gone.
//
// Nothing on the window's side waits for a job. A read on a network share
// that went away, or on a card pulled out, may never return: the Worker's
// destructor cancels, lets go of its thread and returns at once, and the
// thread ends by itself once its read returns, or with the program.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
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

    // Outcomes are delivered to receiver's thread; none once it is destroyed.
    explicit Worker(QObject* receiver);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues job, which runs off the window's thread as job(stop, send) and
    // returns a T; its outcome is handed to done on the receiver's thread,
    // unless the Worker is gone first.
    template <class T, class Job, class Done>
    void post(Job job, Done done) {
        auto task = [job = std::move(job), done = std::move(done)](const Stop& stop, const Send& send) mutable {
            Outcome<T> outcome = run<T>(job, stop, send);
            send([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
        };
        queue(std::move(task));
    }

private:
    struct Shared;
    using Task = std::function<void(const Stop&, const Send&)>;

    template <class T, class Job>
    static Outcome<T> run(Job& job, const Stop& stop, const Send& send) {
        try {
            return Outcome<T>(std::in_place_index<0>, job(stop, send));
        } catch (const std::bad_alloc&) {
            return Outcome<T>(std::in_place_index<1>, files::Failure{{}, QStringLiteral("not enough memory")});
        } catch (const std::exception& e) {
            const QString what = QString::fromLocal8Bit(e.what());
            return Outcome<T>(std::in_place_index<1>,
                              files::Failure{{}, what.isEmpty() ? QStringLiteral("unknown failure") : what});
        } catch (...) {
            return Outcome<T>(std::in_place_index<1>, files::Failure{{}, QStringLiteral("unknown failure")});
        }
    }

    void queue(Task task);
    static void loop(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace shell
