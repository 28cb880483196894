// The program's exception family. Every error the program raises is an `Exception`; the arithmetic
// faults of the calculator are the `EMathError` branch, each carrying the message the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace sandrel {

class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// A silent error: the error display drops it without showing anything.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};

class EExternal : public Exception
{
public:
    using Exception::Exception;
};

class EMathError : public EExternal
{
public:
    using EExternal::EExternal;
};

class EInvalidOp : public EMathError
{
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError
{
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError
{
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class EUnderflow : public EMathError
{
public:
    EUnderflow() : EMathError("Floating point underflow") {}
};

} // namespace sandrel
