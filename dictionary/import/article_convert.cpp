#include "dictionary/import/article_convert.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace glossaro {

namespace {

using namespace Qt::StringLiterals;

constexpr int FirstSenseVariants = 3; // the main sense gives its synonyms, the others one each
constexpr int GroupVariants = 6;
constexpr int MaxVariantWords = 4;
constexpr int MaxVariantLength = 40;
constexpr std::size_t MaxHeadwordWords = 5;

int romanValue(const QString& roman) {
    static const QStringList numerals = {u"I"_s,  u"II"_s,  u"III"_s,  u"IV"_s, u"V"_s,
                                         u"VI"_s, u"VII"_s, u"VIII"_s, u"IX"_s, u"X"_s};
    return static_cast<int>(numerals.indexOf(roman)) + 1;
}

bool isLatin(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isCyrillic(QChar c) {
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
}

bool hasLatin(const QString& s) {
    return std::any_of(s.begin(), s.end(), isLatin);
}

bool hasDigit(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// Drops bracketed parts; parentheses may nest.
QString withoutBracketed(const QString& s, QChar open, QChar close) {
    if (!s.contains(open))
        return s;
    QString out;
    out.reserve(s.size());
    int depth = 0;
    for (const QChar c : s) {
        if (c == open) {
            ++depth;
            continue;
        }
        if (c == close && depth > 0) {
            --depth;
            if (depth == 0)
                out += u' ';
            continue;
        }
        if (depth == 0)
            out += c;
    }
    return out;
}

// Grammatical and usage labels: "_n.", "_разг.", "_p-p.": an underscore after a blank runs to
// the next blank or punctuation. Scanned by hand: this runs on every sense of every article.
QString withoutLabels(const QString& s) {
    if (!s.contains(u'_'))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] == u'_' && (i == 0 || s[i - 1].isSpace())) {
            ++i;
            while (i < s.size() && !s[i].isSpace() && !QStringView(u",;:()").contains(s[i]))
                ++i;
            out += u' ';
            continue;
        }
        out += s[i++];
    }
    return out;
}

QString simplified(const QString& s) {
    return s.simplified();
}

// A part of a sense that explains or describes rather than translates. The markers are whole
// words ("форма", not "информация"; "служит", not "служить"); one alternation scans the part
// once, where a search per marker would scan it twenty times.
bool isExplanation(const QString& part) {
    static const QRegularExpression marker(
        uR"(:|(?<!\w)(?:выражающ|(?:употр\.|обозначение|артикль|служит|означает|указывает|сокр\.|букв\.|)"
        uR"(т\.п\.|т\.д\.|и пр\.|глагол|в знач\.|образует|придаёт|см\.|ср\.|форма|формы|передаётся|)"
        uR"(обозначает)(?!\w)))"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    return part.contains(marker);
}

// Latin words some articles carry as labels without the underscore.
QString withoutBareLabels(QString part) {
    if (!hasLatin(part))
        return part;
    static const QRegularExpression bare(uR"(^(?:(?:pers|prop|pl|attr|smb|smth)\.?\s+)+)"_s);
    part.remove(bare);
    return part;
}

std::optional<QString> cleanVariant(QString v) {
    v = v.trimmed();
    static const QRegularExpression leadingNote(uR"(^(?:тж\.|и)\s+)"_s);
    if (v.startsWith(u"тж."_s) || v.startsWith(u'и'))
        v.remove(leadingNote);
    while (!v.isEmpty() && QStringView(u".!?…-").contains(v.back()))
        v.chop(1);
    v = v.trimmed();
    if (v.isEmpty() || v.size() > MaxVariantLength || v.count(u' ') + 1 > MaxVariantWords)
        return std::nullopt;
    bool cyrillic = false;
    for (const QChar c : v) {
        if (isCyrillic(c))
            cyrillic = true;
        else if (c != u' ' && c != u'-' && c != u'\'')
            return std::nullopt;
    }
    if (!cyrillic)
        return std::nullopt;
    return v;
}

// Russian prepositions: the word a description of an English preposition ends in when the
// description runs into its translation ("указывает на причину от").
bool isPreposition(const QString& word) {
    static const QStringList prepositions = {
        u"в"_s,      u"во"_s,     u"на"_s,     u"с"_s,     u"со"_s,      u"к"_s,      u"ко"_s,     u"у"_s,
        u"о"_s,      u"об"_s,     u"обо"_s,    u"от"_s,    u"из"_s,      u"за"_s,     u"по"_s,     u"под"_s,
        u"над"_s,    u"при"_s,    u"про"_s,    u"для"_s,   u"без"_s,     u"до"_s,     u"перед"_s,  u"через"_s,
        u"сквозь"_s, u"между"_s,  u"около"_s,  u"после"_s, u"кроме"_s,   u"вокруг"_s, u"ради"_s,   u"среди"_s,
        u"мимо"_s,   u"вдоль"_s,  u"внутри"_s, u"вне"_s,   u"ниже"_s,    u"выше"_s,   u"против"_s, u"из-за"_s,
        u"из-под"_s, u"вместо"_s, u"возле"_s,  u"близ"_s,  u"согласно"_s};
    return prepositions.contains(word);
}

// "указывает на положение … вниз под, ниже": a description that runs into the translations.
// They are its last word, when that is a preposition, and the short pieces after it; a
// description that ends otherwise ("указывает на качество, свойство") gives none.
QStringList trailingTranslations(const QString& part) {
    const QStringList pieces = part.split(u',');
    QStringList out;
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const QStringList words = pieces[i].split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            return {};
        if (words.size() > 1 || i == 0) {
            if (!isPreposition(words.back()))
                return {};
            out.prepend(words.back());
            break;
        }
        out.prepend(words.back());
    }
    return out;
}

// Grammatical labels that stand where a translation would: "как прил.", "модальный глагол".
QString withoutGrammarLabels(QString part) {
    static const QStringList verbLabels = {u"модальный, недостаточный глагол"_s,
                                           u"модальный недостаточный глагол"_s,
                                           u"модальный (недостаточный) глагол"_s,
                                           u"модальный глагол"_s,
                                           u"вспомогательный глагол"_s,
                                           u"служебный глагол"_s,
                                           u"недостаточный глагол"_s};
    const qsizetype size = part.size();
    if (part.contains(u"глагол"_s))
        for (const QString& label : verbLabels)
            if (part.contains(label))
                part.remove(label);
    static const QStringList partsOfSpeech = {u"прил."_s, u"сущ."_s,   u"нареч."_s, u"мест."_s,
                                              u"числ."_s, u"предл."_s, u"гл."_s,    u"союз"_s};
    for (qsizetype at = part.indexOf(u"как "_s); at >= 0; at = part.indexOf(u"как "_s, at + 1)) {
        if (at > 0 && part[at - 1] != u' ')
            continue;
        for (const QString& label : partsOfSpeech) {
            if (QStringView(part).mid(at + 4).startsWith(label)) {
                part.remove(at, 4 + label.size());
                break;
            }
        }
    }
    return part.size() == size ? part : part.simplified();
}

// "указывает на …", "выражает …": a description of a use.
bool startsDescription(const QString& part) {
    static const QStringList starts = {u"указывает"_s,  u"выражает"_s, u"подчёркивает"_s, u"как усиление"_s,
                                       u"обозначает"_s, u"означает"_s, u"служит"_s};
    return std::any_of(starts.begin(), starts.end(), [&](const QString& start) {
        return part.size() > start.size() && part.startsWith(start) && part[start.size()].isSpace();
    });
}

QStringList senseVariants(const QString& segment) {
    QString text = withoutBracketed(segment, u'(', u')');
    // What comes before a transcription is the headword's spelling or a note on it.
    if (const qsizetype close = text.lastIndexOf(u']'); close >= 0)
        text = text.mid(close + 1);
    text = withoutBracketed(text, u'[', u']');
    text = withoutBracketed(text, u'{', u'}');
    text = withoutLabels(text);
    text.remove(u'"').remove(u'«').remove(u'»');
    static const QRegularExpression grammarNote(
        uR"(^(?:употр\.\s+как\s+глагол-связка|(?:соединительный|противительный|разделительный)\s+союз)\s+)"_s);
    QStringList variants;
    const auto add = [&variants](const QString& piece) {
        if (const auto v = cleanVariant(piece); v && !variants.contains(*v))
            variants.push_back(*v);
    };
    static const QRegularExpression glossHeading(
        uR"((?:указывает|выражает|обозначает|означает)(?:[^:]*:|\s+на)$)"_s);
    bool underGloss = false; // "указывает на: а) нахождение … на; б) направление на"
    for (QString part : text.split(u';')) {
        part = withoutGrammarLabels(withoutBareLabels(simplified(part)));
        if (part.contains(u"союз"_s) || part.contains(u"связка"_s))
            part.remove(grammarNote);
        if ((part.endsWith(u':') || part.endsWith(u" на"_s)) && part.contains(glossHeading)) {
            underGloss = true;
            continue;
        }
        if (part.isEmpty() || hasLatin(part) || hasDigit(part))
            continue;
        if (underGloss || (startsDescription(part) && !part.contains(u':'))) {
            for (const QString& piece : trailingTranslations(part))
                add(piece);
            continue;
        }
        if (isExplanation(part))
            continue;
        for (const QString& piece : part.split(u','))
            add(piece);
    }
    return variants;
}

std::string lowerAscii(const QString& word) {
    std::string out = word.toStdString();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

std::optional<CrossReference> referenceIn(const QString& segment) {
    // Every form of reference has one of these; most segments have none.
    if (!segment.contains(u'=') && !segment.contains(u"от "_s) && !segment.contains(u"см."_s) &&
        !segment.contains(u"гл."_s))
        return std::nullopt;
    QString text = withoutBracketed(segment, u'[', u']');
    text = withoutBracketed(text, u'{', u'}');
    // Notes such as "(полная форма)" go; "hallo(a)" keeps its optional letters.
    static const QRegularExpression note(uR"((?<!\S)\([^()]*\))"_s);
    text.replace(note, u" "_s);
    text = simplified(withoutLabels(text));
    while (!text.isEmpty() && (text.front() == u';' || text.front() == u',' || text.front() == u' '))
        text.remove(0, 1);
    static const QString Word = uR"(([A-Za-z][A-Za-z'\-]*)(\([a-z]+\))?)"_s;
    static const QString Numbers = uR"((?:\s+(IX|IV|V?I{1,3}|VI{0,3}|X)(?![A-Za-z]))?(?:,?\s*(\d{1,2}))?)"_s;
    static const QRegularExpression equalsTo(u"^=\\s*"_s + Word + uR"(((?:\s+[A-Za-z][A-Za-z'\-]*)*))"_s +
                                             u"\\s*$"_s);
    // "= somebody 1", "= bark III", "= on 1 upon my Sam!": numbers name the homonym and the
    // sense group; what follows them is an example.
    static const QRegularExpression equalsNumbered(u"^=\\s*"_s + Word + Numbers + uR"((?![\d\w'\-]))"_s);
    static const QRegularExpression formOf(u"^(?:и\\s+)*от\\s+"_s + Word + Numbers + u"\\s*$"_s);
    static const QRegularExpression seeAlso(u"^см\\.\\s+"_s + Word + Numbers + u"\\s*$"_s);
    static const QRegularExpression verbForm(u"(?:^|\\s)гл\\.\\s+(?:to\\s+)?"_s + Word + u"\\s*$"_s);
    static const QRegularExpression negativeForm(
        u"(?:^|\\s)отриц\\.\\s+форма\\s+(?:гл\\.\\s+)?(?:от\\s+)?"_s + Word + Numbers + u"\\s*$"_s);

    CrossReference ref;
    const auto take = [&](const QRegularExpressionMatch& m, bool numbers) {
        ref.target = lowerAscii(m.captured(1));
        if (!m.captured(2).isEmpty())
            ref.altTarget = ref.target + lowerAscii(m.captured(2).mid(1, m.captured(2).size() - 2));
        if (numbers) {
            ref.homonym = m.captured(3).isEmpty() ? 0 : romanValue(m.captured(3));
            ref.group = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
        }
        return ref;
    };
    if (const auto m = equalsNumbered.match(text);
        m.hasMatch() && (m.capturedLength(3) || m.capturedLength(4)))
        return take(m, true);
    if (const auto m = equalsTo.match(text); m.hasMatch()) {
        // "= I am" stands for its first word; "= do not" is its negation.
        const QStringList rest = m.captured(3).split(u' ', Qt::SkipEmptyParts);
        take(m, false);
        ref.negative = rest.contains(u"not"_s, Qt::CaseInsensitive);
        return ref;
    }
    if (const auto m = negativeForm.match(text); m.hasMatch()) {
        take(m, true);
        ref.negative = true;
        return ref;
    }
    if (const auto m = formOf.match(text); m.hasMatch()) {
        static const QRegularExpression pastTense(uR"((?<!\S)_p\.)"_s);
        ref.participleOnly = segment.contains(u"_p-p."_s) && !segment.contains(pastTense);
        return take(m, true);
    }
    if (const auto m = seeAlso.match(text); m.hasMatch())
        return take(m, true);
    if (const auto m = verbForm.match(text); m.hasMatch())
        return take(m, false);
    return std::nullopt;
}

bool startsFunctionWord(const QString& segment) {
    if (!segment.contains(u"артикль"_s))
        return false;
    QString text = withoutBracketed(segment, u'(', u')');
    text = withoutLabels(withoutBracketed(text, u'[', u']'));
    for (QString part : text.split(u';')) {
        part = simplified(part);
        while (!part.isEmpty() && (part.front() == u',' || part.front() == u' '))
            part.remove(0, 1);
        if (part.startsWith(u"определённый артикль"_s) || part.startsWith(u"неопределённый артикль"_s))
            return true;
    }
    return false;
}

std::string partOfSpeechIn(const QString& segment) {
    if (!segment.contains(u'_'))
        return {};
    static const QRegularExpression label(
        uR"((?<!\S)_(n|v|a|adv|prep|cj|conj|pron|interj|n-card|n-ord)\.)"_s);
    const auto m = label.match(segment);
    return m.hasMatch() ? m.captured(1).toStdString() : std::string();
}

bool isAffix(const QString& segment) {
    if (!segment.contains(u"_pref."_s) && !segment.contains(u"_suf"_s))
        return false;
    static const QRegularExpression affixLabel(uR"((?<!\S)_(?:pref|suf|suff)\.)"_s);
    return segment.contains(affixLabel);
}

// The article's lines as one text; a word broken over two lines is joined again. A first line
// that is the headword, alone or followed by a transcription in slashes ("absolute /æbsəluːt/"),
// is dropped.
QString joinedBody(std::string_view headword, std::string_view text, bool* slashTranscription) {
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString head = QString::fromUtf8(headword.data(), static_cast<qsizetype>(headword.size()));
    qsizetype from = 0;
    {
        const qsizetype end = all.indexOf(u'\n');
        const QStringView first = QStringView(all).left(end < 0 ? all.size() : end).trimmed();
        if (first.compare(head, Qt::CaseInsensitive) == 0) {
            from = end < 0 ? all.size() : end + 1;
        } else if (first.startsWith(head, Qt::CaseInsensitive) && first.size() > head.size() + 2 &&
                   first[head.size()].isSpace()) {
            const QStringView rest = first.mid(head.size()).trimmed();
            if (rest.size() >= 2 && rest.front() == u'/' && rest.back() == u'/') {
                from = end < 0 ? all.size() : end + 1;
                *slashTranscription = true;
            }
        }
    }
    QString body;
    body.reserve(all.size() - from);
    while (from < all.size()) {
        qsizetype end = all.indexOf(u'\n', from);
        if (end < 0)
            end = all.size();
        const QStringView line = QStringView(all).mid(from, end - from).trimmed();
        from = end + 1;
        if (line.isEmpty())
            continue;
        const bool brokenWord = !*slashTranscription && body.size() >= 2 && body.back() == u'-' &&
                                isCyrillic(body[body.size() - 2]) && isCyrillic(line.front());
        if (!body.isEmpty() && !brokenWord)
            body += *slashTranscription ? u"; "_s : u" "_s;
        body += line;
    }
    return body;
}

// Every piece between commas and semicolons that reads as a translation: for articles that are
// lists of translations and nothing else.
QStringList listedVariants(const QString& body) {
    QString text = withoutBracketed(withoutBracketed(body, u'(', u')'), u'[', u']');
    QStringList variants;
    for (const QString& part : text.split(u';'))
        for (const QString& piece : part.split(u','))
            if (const auto v = cleanVariant(piece); v && !variants.contains(*v))
                variants.push_back(*v);
    return variants;
}

struct Segment {
    int homonym = 0;
    int group = 0;
    QString text;
};

// A number that starts a homonym ("_II"), a group ("2. "), a sense ("3)") or a sub-sense
// ("б) "); it stands after a blank or at the start.
struct Marker {
    enum Kind { None, Homonym, Group, Sense, SubSense } kind = None;
    qsizetype end = 0;
    int value = 0;
};

Marker markerAt(const QString& body, qsizetype i) {
    const qsizetype n = body.size();
    if (i > 0 && !body[i - 1].isSpace())
        return {};
    const QChar c = body[i];
    if (c == u'_') {
        qsizetype j = i + 1;
        while (j < n && (body[j] == u'I' || body[j] == u'V' || body[j] == u'X'))
            ++j;
        if (j > i + 1 && (j == n || body[j].isSpace() || body[j] == u'[')) {
            if (const int value = romanValue(body.mid(i + 1, j - i - 1)))
                return {Marker::Homonym, j, value};
        }
        return {};
    }
    if (c.isDigit()) {
        qsizetype j = i;
        int value = 0;
        while (j < n && j - i < 2 && body[j].isDigit())
            value = value * 10 + body[j++].digitValue();
        if (j < n && body[j] == u'.' && j + 1 < n && body[j + 1].isSpace())
            return {Marker::Group, j + 1, value};
        if (j < n && body[j] == u')')
            return {Marker::Sense, j + 1, value};
        return {};
    }
    if (c >= u'а' && c <= u'я' && i + 2 < n && body[i + 1] == u')' && body[i + 2].isSpace())
        return {Marker::SubSense, i + 2, 0};
    return {};
}

std::vector<Segment> segments(const QString& body) {
    std::vector<Segment> out(1);
    int homonym = 0;
    int group = 0;
    int sense = 0;
    qsizetype at = 0;
    int depth = 0; // numbers inside parentheses ("(_comp. от good 1)") are references, not senses
    for (qsizetype i = 0; i < body.size();) {
        const Marker m = markerAt(body, i);
        if (m.kind == Marker::None) {
            if (body[i] == u'(')
                ++depth;
            else if (body[i] == u')' && depth > 0)
                --depth;
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (depth > 0) {
            // The marker's own bracket still counts, as the text around it does.
            for (; i < m.end; ++i)
                if (body[i] == u')' && depth > 0)
                    --depth;
            continue;
        }
        i = m.end;
        bool begins = false;
        if (m.kind == Marker::Homonym && m.value == homonym + 1) {
            ++homonym;
            group = sense = 0;
            begins = true;
        } else if (m.kind == Marker::Group && m.value == group + 1) {
            ++group;
            sense = 0;
            begins = true;
        } else if (m.kind == Marker::Sense && m.value == sense + 1) {
            ++sense;
            begins = true;
        } else if (m.kind == Marker::SubSense) {
            out.back().text += body.mid(at, start - at) + u"; "_s;
            at = m.end;
            continue;
        }
        if (!begins) {
            for (qsizetype k = start; k < m.end; ++k)
                if (body[k] == u')' && depth > 0)
                    --depth;
            continue;
        }
        out.back().text += body.mid(at, start - at);
        // A sense before any group number belongs to the one implicit group.
        out.push_back({homonym, std::max(group, 1) - 1, {}});
        at = m.end;
    }
    out.back().text += body.mid(at);
    return out;
}

} // namespace

std::size_t mainHomonym(const std::vector<ArticleHomonym>& homonyms) {
    for (std::size_t i = 0; i < homonyms.size(); ++i) {
        const auto& groups = homonyms[i].groups;
        if (homonyms[i].functionVerb && std::any_of(groups.begin(), groups.end(), [](const ArticleGroup& g) {
                return !g.variants.empty() || g.reference;
            }))
            return i;
    }
    // Homonyms come in the dictionary's order; a first one with a single sense ("better":
    // one who bets) gives way to a fuller one.
    std::size_t main = 0;
    if (homonyms.empty() || homonyms.front().weight > 2)
        return main;
    for (std::size_t i = 1; i < homonyms.size(); ++i)
        if (homonyms[i].weight > homonyms[main].weight)
            main = i;
    return homonyms[main].weight >= 2 * homonyms.front().weight + (homonyms.front().weight - 1) ? main : 0;
}

bool isImportableHeadword(std::string_view headword) {
    if (headword.empty())
        return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(headword.front()) || headword.back() == '-' || headword.back() == ' ')
        return false;
    std::size_t words = 1;
    for (std::size_t i = 0; i < headword.size(); ++i) {
        const char c = headword[i];
        if (letter(c) || c == '-' || c == '\'')
            continue;
        if (c == ' ' && headword[i - 1] != ' ' && ++words <= MaxHeadwordWords)
            continue;
        if (headword.substr(i, 3) == "\xE2\x80\x99") { // ’ is stored as the apostrophe
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

std::string importKey(std::string_view headword) {
    std::string key;
    key.reserve(headword.size());
    for (std::size_t i = 0; i < headword.size(); ++i) {
        if (headword.substr(i, 3) == "\xE2\x80\x99") {
            key.push_back('\'');
            i += 2;
            continue;
        }
        const char c = headword[i];
        key.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
    }
    return key;
}

ConvertedArticle convertArticle(std::string_view headword, std::string_view text, bool translationList) {
    ConvertedArticle article;
    if (translationList) {
        const QStringList listed =
            listedVariants(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        if (!listed.isEmpty()) {
            article.homonyms.assign(1, {});
            article.homonyms[0].groups.resize(1);
            for (const QString& v : listed.mid(0, GroupVariants))
                article.homonyms[0].groups[0].variants.push_back(v.toStdString());
            article.homonyms[0].weight = 1;
        }
        return article;
    }
    // A dictd flavour: headword /transcription/, then lines of translations.
    const QString body = joinedBody(headword, text, &translationList);
    const std::vector<Segment> parts = segments(body);

    // Text before the first homonym number describes the whole word (its transcription).
    const bool numberedHomonyms =
        std::any_of(parts.begin(), parts.end(), [](const Segment& s) { return s.homonym > 0; });
    for (const Segment& segment : parts) {
        if (segment.homonym == 0 && numberedHomonyms) {
            article.affix = article.affix || isAffix(segment.text);
            continue;
        }
        const std::size_t h = static_cast<std::size_t>(std::max(segment.homonym, 1) - 1);
        if (article.homonyms.size() <= h)
            article.homonyms.resize(h + 1);
        ArticleHomonym& homonym = article.homonyms[h];
        if (homonym.groups.size() <= static_cast<std::size_t>(segment.group))
            homonym.groups.resize(static_cast<std::size_t>(segment.group) + 1);
        ArticleGroup& group = homonym.groups[static_cast<std::size_t>(segment.group)];

        if (startsFunctionWord(segment.text))
            article.functionWord = true;
        if (segment.text.contains(u"глагол"_s) &&
            (segment.text.contains(u"модальный"_s) || segment.text.contains(u"вспомогательный"_s)))
            homonym.functionVerb = true;
        if (group.partOfSpeech.empty() && group.variants.empty())
            group.partOfSpeech = partOfSpeechIn(segment.text);
        if (isAffix(segment.text) && homonym.weight == 0 && group.variants.empty())
            article.affix = true;
        const QStringList variants = senseVariants(segment.text);
        if (variants.isEmpty()) {
            if (group.variants.empty() && !group.reference)
                if ((group.reference = referenceIn(segment.text)))
                    homonym.weight += 3;
            continue;
        }
        const int take = group.variants.empty() && !group.reference ? FirstSenseVariants : 1;
        int taken = 0;
        for (const QString& v : variants) {
            if (taken == take || static_cast<int>(group.variants.size()) >= GroupVariants)
                break;
            const std::string utf8 = v.toStdString();
            if (std::find(group.variants.begin(), group.variants.end(), utf8) != group.variants.end())
                continue;
            group.variants.push_back(utf8);
            ++taken;
        }
        ++homonym.weight;
    }
    // "tired": a past participle that is an adjective of its own shows the adjective first.
    for (ArticleHomonym& homonym : article.homonyms) {
        auto& groups = homonym.groups;
        if (groups.empty() || !groups.front().reference || !groups.front().reference->participleOnly)
            continue;
        const auto adjective = std::find_if(groups.begin() + 1, groups.end(), [](const ArticleGroup& g) {
            return g.partOfSpeech == "a" && !g.variants.empty();
        });
        if (adjective != groups.end())
            homonym.lead = static_cast<std::size_t>(adjective - groups.begin());
    }
    // An adverb that is also a preposition ("before") is used mostly as the preposition.
    for (ArticleHomonym& homonym : article.homonyms) {
        auto& groups = homonym.groups;
        if (groups.empty() || homonym.lead != 0 || groups.front().partOfSpeech != "adv")
            continue;
        const auto preposition = std::find_if(groups.begin() + 1, groups.end(), [](const ArticleGroup& g) {
            return g.partOfSpeech == "prep" && !g.variants.empty();
        });
        if (preposition != groups.end())
            homonym.lead = static_cast<std::size_t>(preposition - groups.begin());
    }
    article.main = mainHomonym(article.homonyms);
    // Such an article holds translations only: whatever reads as one is taken, so that no
    // article with Russian text is lost to a note or a Latin word among them.
    if (translationList) {
        const bool none = std::none_of(article.homonyms.begin(), article.homonyms.end(), [](const auto& h) {
            return std::any_of(h.groups.begin(), h.groups.end(),
                               [](const ArticleGroup& g) { return !g.variants.empty() || g.reference; });
        });
        if (none) {
            const QStringList listed = listedVariants(body);
            if (!listed.isEmpty()) {
                article.homonyms.assign(1, {});
                article.homonyms[0].groups.resize(1);
                for (const QString& v : listed.mid(0, GroupVariants))
                    article.homonyms[0].groups[0].variants.push_back(v.toStdString());
                article.homonyms[0].weight = 1;
                article.main = 0;
            }
        }
    }
    return article;
}

} // namespace glossaro
