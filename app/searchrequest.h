#pragma once
// What the find and replace dialog asks for, as plain data.

#include <QString>

namespace kelvari {

struct SearchRequest {
    QString text;
    int column = 0; // 1 reading, 2 word, 3 part of speech; 0 all three
    bool backward = false;
    bool matchCase = false;
    bool wholeCell = false;
    bool kanaInsensitive = true; // ひらがな and カタカナ match each other
};

} // namespace kelvari
