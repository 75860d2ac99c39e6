#pragma once

class TForm1;

namespace glossaro {

// ListView2 rebuilt from Endings and words.ini; unsaved rows are dropped.
void refillRulesList(TForm1& form);
// words.ini [ending] rewritten from ListView2's rows, in row order, and Endings read again.
void saveRulesList(TForm1& form);

} // namespace glossaro
