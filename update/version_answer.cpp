#include "update/version_answer.h"

namespace glossaro {

bool isVersionAnswer(std::string_view answer) {
    if (answer.ends_with("\r\n"))
        answer.remove_suffix(2);
    else if (answer.ends_with('\n'))
        answer.remove_suffix(1);
    if (answer.empty() || answer.size() > 32)
        return false;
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

} // namespace glossaro
