#pragma once
// The small inline HTML the distributor may put into a one-line text (the scrolling text): text
// styles, font face, size and colour, background colour, links and the named character entities.
// Everything else is dropped before the text reaches a renderer: pictures, tables, scripts, line
// and block breaks, layout-changing style, and links other than http, https and mailto (their
// text stays, the link goes).

#include <QString>

namespace velkor {

// The text with only the allowed markup kept; text outside tags is escaped where it is not a
// character entity. The result is one line of rich text.
QString safeInlineHtml(const QString &html);

// True when a link may be opened with the system: an http or https address with a host, or a
// mailto address.
bool isFollowableLink(const QString &address);

} // namespace velkor
