// The one exception base of the system. Every failure the program raises carries
// its user-facing message text; the classes below name the kinds of run-time
// error (conversion, range, integer overflow and the floating-point faults of
// FloatChecks.h) so callers can tell them apart where it matters.
#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

class TarnwellError : public std::exception {
public:
    explicit TarnwellError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that is not a number, a date or another expected form.
class ConvertError : public TarnwellError { using TarnwellError::TarnwellError; };
// An index or a value outside the range its type or container allows.
class RangeError : public TarnwellError { using TarnwellError::TarnwellError; };
// Integer arithmetic that does not fit its type.
class IntOverflowError : public TarnwellError { using TarnwellError::TarnwellError; };
// Floating-point division by zero.
class ZeroDivideError : public TarnwellError { using TarnwellError::TarnwellError; };
// Floating-point invalid operation (0/0, sqrt of a negative, inf - inf).
class InvalidOpError : public TarnwellError { using TarnwellError::TarnwellError; };
// Floating-point overflow.
class FloatOverflowError : public TarnwellError { using TarnwellError::TarnwellError; };
// A text whose variable references lead back to the value being computed.
class SelfReferenceError : public TarnwellError { using TarnwellError::TarnwellError; };

// The message of any exception: our own errors by their text, others by
// what(); IfEmpty stands in for a message that says nothing.
inline QString ExceptionMessage(const std::exception &E, const QString &IfEmpty = QString())
{
    const auto *error = dynamic_cast<const TarnwellError *>(&E);
    const QString text = error ? error->message() : QString::fromUtf8(E.what());
    return text.isEmpty() ? IfEmpty : text;
}
