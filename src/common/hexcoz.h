#pragma once
// Pictures that travel as text: two hexadecimal digits per byte.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace velkor {

// A picture text that is not hexadecimal.
class HexError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Decodes pairs of hexadecimal digits (0-9, A-F in either case) into bytes, from the first
// character on; a final single digit is one byte of its own value ("ABC" gives AB 0C). Throws
// HexError, naming the character and its place, at the first character that is not a digit.
QByteArray HexCoz(const QString &text);

} // namespace velkor
