#pragma once
// A tool tip guesses rich text from its content: a name such as "<h1>KARA OTO</h1>" from the
// server would be drawn as a heading, and an <img> in it would load a file from the local disk.
// Text that is only to be read goes through plainToolTip first.
//
//     label->setToolTip(plainToolTip(customerName));

#include <QString>

namespace velkor {

// The tool tip that shows `text` exactly as it is: the text itself when the tool tip would not
// take it for markup, otherwise the text escaped into one unwrapped paragraph.
QString plainToolTip(const QString &text);

} // namespace velkor
