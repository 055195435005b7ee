// Why something could not be read, one way for the whole program: what was
// read (a path, or what stands for it: "a drop") and the reason, the
// system's text or the decoder's. A failure never lacks its reason.
#pragma once

#include <QString>

#include <exception>
#include <new>
#include <utility>
#include <variant>

namespace files {

struct Failure {
    enum class Kind {
        unreadable,  // missing, not a regular file, a read or a decode failed, too little memory
        too_large,   // past the most bytes its reader takes; nothing was kept
    };

    QString subject;  // what was read; may be empty where the caller knows it
    QString reason;   // never empty
    Kind kind = Kind::unreadable;

    // "SUBJECT: REASON", or the reason alone: the line for the standard error output.
    QString line() const { return subject.isEmpty() ? reason : subject + QStringLiteral(": ") + reason; }
};

// A value, or why it could not be had.
template <class T>
using Result = std::variant<T, Failure>;

// The outcome of a job whose own value is a result: the job's failure or its
// value's, one failure either way.
template <class T>
Result<T> flattened(Result<Result<T>> outer) {
    if (auto* failure = std::get_if<Failure>(&outer)) return std::move(*failure);
    return std::get<Result<T>>(std::move(outer));
}

// The failure that the exception being handled stands for, in reading
// subject. Only inside a catch block: it rethrows that exception to tell
// its kind.
inline Failure caught(QString subject) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return {std::move(subject), QStringLiteral("not enough memory")};
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        return {std::move(subject), what.isEmpty() ? QStringLiteral("unknown failure") : what};
    } catch (...) {
        return {std::move(subject), QStringLiteral("unknown failure")};
    }
}

}  // namespace files
