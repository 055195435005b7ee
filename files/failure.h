// Why something could not be read, one way for the whole program: what was
// read (a path, or what stands for it: "a drop") and the reason, the
// system's text or the decoder's. A failure never lacks its reason.
#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace files {

struct Failure {
    QString subject;  // what was read; may be empty where the caller knows it
    QString reason;   // never empty

    // "SUBJECT: REASON", or the reason alone: the line for the standard error output.
    QString line() const { return subject.isEmpty() ? reason : subject + QStringLiteral(": ") + reason; }
};

// A value, or why it could not be had.
template <class T>
using Result = std::variant<T, Failure>;

}  // namespace files
