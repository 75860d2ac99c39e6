/*
 * Validates and compares the update server's version answers. isVersionAnswer strips one trailing
 * line break, then accepts only digit groups separated by single dots. versionOfAnswer strips that
 * same break, and compareVersions orders two stripped versions one group at a time.
 */
#include "update/version_answer.h"

namespace glossaro {

bool isVersionAnswer(std::string_view answer) {
    if (answer.ends_with("\r\n"))
        answer.remove_suffix(2);
    else if (answer.ends_with('\n'))
        answer.remove_suffix(1);
    if (answer.empty() || answer.size() > 32)
        return false;
    // Set by a digit and cleared by a dot, so a leading, doubled or trailing dot fails: "1..2"
    // fails at its second dot, and "1." ends false.
    bool digitBefore = false;
    for (const char c : answer) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;
}

std::string_view versionOfAnswer(std::string_view answer) {
    if (answer.ends_with("\r\n"))
        answer.remove_suffix(2);
    else if (answer.ends_with('\n'))
        answer.remove_suffix(1);
    return answer;
}

int compareVersions(std::string_view a, std::string_view b) {
    const auto nextGroup = [](std::string_view& v) {
        const std::size_t dot = v.find('.');
        std::string_view group = v.substr(0, dot);
        v = dot == std::string_view::npos ? std::string_view() : v.substr(dot + 1);
        // "007" and "7" compare equal; "000" keeps one "0".
        while (group.size() > 1 && group.front() == '0')
            group.remove_prefix(1);
        return group.empty() ? std::string_view("0") : group;
    };
    // The shorter side yields "0" groups, so "1.2" equals "1.2.0".
    while (!a.empty() || !b.empty()) {
        const std::string_view x = nextGroup(a);
        const std::string_view y = nextGroup(b);
        // Digits without leading zeros: the longer is the larger, else the first digit that differs.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace glossaro
