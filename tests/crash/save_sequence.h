#pragma once

// The saves the probe makes, numbered from 1: for each kind of file, what the file holds
// after save number g. The kill test compares the disk with these after every kill.
#include "text/source_text.h"

#include <string>
#include <vector>

namespace save_sequence {

// A letter file of the dictionary: 97 words of one section, each rewritten every 97th save
// with a value long enough that a save takes more than one write.
inline constexpr int LetterWords = 97;
inline std::string letterWord(int i) {
    return "kettle" + std::to_string(i);
}
inline std::string letterValue(int g) {
    std::string v = "чайник " + std::to_string(g);
    for (int i = 0; i < 6; ++i)
        v += ",котелок номер " + std::to_string(g * 7 + i);
    return v;
}
inline std::string letterFile(int g) {
    std::string text = "[ke]\r\n";
    for (int n = 1; n <= LetterWords; ++n) {
        const int i = n % LetterWords; // word 0 comes last: it is first written by save 97
        const int first = n;
        if (first > g)
            continue;
        const int latest = g - (g - i) % LetterWords;
        text += letterWord(i) + "=" + letterValue(latest) + "\r\n";
    }
    return text;
}

// new.ini: the personal dictionary stays, the online step adds one word per save.
inline std::string newWord(int g) {
    return "newword" + std::to_string(g);
}
inline std::string newWordsFile(int g) {
    std::string text = "[my_dict]\r\nalpha=альфа\r\n";
    if (g > 0)
        text += "\r\n[words]\r\n";
    for (int k = 1; k <= g; ++k)
        text += newWord(k) + "=" + newWord(k) + "\r\n";
    return text;
}

// RU_text.txt: the last 200 translated lines.
inline std::vector<std::string> translatedLines(int g) {
    if (g == 0)
        return {"старый перевод"};
    std::vector<std::string> lines;
    for (int k = std::max(1, g - 199); k <= g; ++k)
        lines.push_back("Предложение " + std::to_string(k) + ": кошка сидит на окне и смотрит на улицу.");
    return lines;
}
inline std::string outputFile(int g) {
    return glossaro::outputFileText(translatedLines(g));
}

} // namespace save_sequence
