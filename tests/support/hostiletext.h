#pragma once
// Text from the server or a file that would pass for markup: every label that shows such text must
// show it as it stands, load nothing and link nowhere.

#include <QString>
#include <QStringList>

namespace velkor::test {

inline QStringList hostileTexts()
{
    return {
        QStringLiteral("<span style=\"color:red;font-size:20pt\">KARA OTO</span>"),
        QStringLiteral("<h1>Elif</h1>"),
        QStringLiteral("<img src=/local/file.png>"),
        QStringLiteral("<b>A&amp;B</b> &lt;x&gt;"),
        QStringLiteral("<a href=\"file:///etc/passwd\">tıkla</a>"),
    };
}

} // namespace velkor::test
