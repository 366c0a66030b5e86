#pragma once

namespace velkor {

// Anything the link check can close and (re)open: the server connection, or a test double.
class Openable
{
public:
    virtual ~Openable() = default;
    virtual void close() = 0;
    // Opens; throws (any std::exception) when it cannot.
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace velkor
