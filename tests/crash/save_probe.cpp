// Keeps saving the three kinds of data file the way the program does, acknowledging each
// finished save on stdout ("k 12", "n 12", "t 12"), until it is killed:
//   save_probe <folder> loop <next letter save> <next new.ini save> <next RU_text save>
// Or makes one save of a kind under a file-size limit and prints the error it gets:
//   save_probe <folder> limit <letter|new|text> <bytes>
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "platform/save_file.h"
#include "save_sequence.h"
#include "text/source_text.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void acknowledge(char kind, int g) {
    // Unbuffered, so that what the test reads is exactly what was finished before the kill.
    const std::string line = std::string(1, kind) + " " + std::to_string(g) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::exit(4);
}

// A dictionary entry saved the way the dictionary page saves one.
void saveLetter(glossaro::LetterDicts& dicts, int g) {
    const std::string word = save_sequence::letterWord(g % save_sequence::LetterWords);
    glossaro::IniStore* store = dicts.storeFor(word);
    if (!store)
        throw std::runtime_error("no letter file for " + word);
    store->writeString(glossaro::LetterDicts::dictSection(word), word, save_sequence::letterValue(g));
}

// The online step records each word it is asked for.
void saveNewWord(glossaro::IniStore& newWords, int g) {
    newWords.writeString("words", save_sequence::newWord(g), save_sequence::newWord(g));
}

// The sentence loop writes all translated lines at once.
void saveOutput(const std::string& folder, int g) {
    glossaro::saveFileAtomically(folder + "/RU_text.txt", save_sequence::outputFile(g));
}

int loop(const std::string& folder, int letter, int word, int text) {
    glossaro::LetterDicts dicts(folder + "/Dictionary");
    glossaro::IniStore newWords(folder + "/new.ini");
    for (;; ++letter, ++word, ++text) {
        saveLetter(dicts, letter);
        acknowledge('k', letter);
        saveNewWord(newWords, word);
        acknowledge('n', word);
        saveOutput(folder, text);
        acknowledge('t', text);
    }
}

int limited(const std::string& folder, const std::string& kind, long bytes) {
    // A full disk as the writer sees it: writes past the limit fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 5;
    if (kind == "letter") {
        glossaro::LetterDicts dicts(folder + "/Dictionary");
        saveLetter(dicts, 1000);
    } else if (kind == "new") {
        glossaro::IniStore newWords(folder + "/new.ini");
        saveNewWord(newWords, 1000);
    } else {
        saveOutput(folder, 1000);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 64;
    const std::string folder = argv[1];
    const std::string mode = argv[2];
    try {
        if (mode == "loop" && argc == 6)
            return loop(folder, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        if (mode == "limit" && argc == 5)
            return limited(folder, argv[3], std::atol(argv[4]));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return 64;
}
