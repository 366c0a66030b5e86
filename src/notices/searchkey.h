#pragma once
// The hidden search key of an announcement or an opening advert: "#KAMPANYA#" opens the campaign
// list, "#YENİ#" the new-products list, any other non-blank text is a catalogue search for that
// text as it stands (blanks included), and a blank key does nothing. The keys compare exactly:
// " #KAMPANYA# " is a search text.

#include <QString>

#include <functional>

namespace velkor {

inline const QString kKampanyaKey = QStringLiteral("#KAMPANYA#");
inline const QString kYeniKey = QStringLiteral("#YENİ#");

enum class SearchKeyKind { Nothing, Campaign, New, Search };

SearchKeyKind searchKeyKind(const QString &key);

// What the main window does for each kind of key.
struct SearchKeyActions
{
    std::function<void()> kampanya;           // make the campaign tab active
    std::function<void()> yeni;               // make the new-products tab active
    std::function<void(const QString &)> ara; // put the text into the search box and search
};

// Acts on `key` with `actions`; an empty action does nothing.
void aramaAnahtariniIsle(const QString &key, const SearchKeyActions &actions);

class MainView;

// The actions on the main window: the campaign or the new-products tab brought forward (a hidden
// campaign tab stays hidden), or a catalogue search for the text.
SearchKeyActions searchKeyActions(MainView &view);

} // namespace velkor
