/*
 * Builds the two exchange forms from an AlignedText and flattens a slot vector into its translated
 * lines. Both builders treat a null translations pointer, or one shorter than the sources, as
 * every sentence being untranslated. Two local helpers clean the characters first, so a field
 * cannot break the table or the XML.
 */
#include "memory/translation_export.h"

#include <QString>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

void appendField(std::string& out, std::string_view field) {
    // Replaces rather than drops, so a field keeps its length; "a\tb" becomes "a b".
    for (const char c : field)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

QString xmlText(std::string_view utf8) {
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Works on UTF-16 units, so surrogate pairs above U+FFFF pass untouched; only C0 controls
    // other than tab, LF and CR, and the noncharacters U+FFFE and U+FFFF, are replaced.
    for (QChar& c : s)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0xFFFE ||
            c.unicode() == 0xFFFF)
            c = QChar(0xFFFD);
    return s;
}

} // namespace

std::string bilingualTsv(const AlignedText& text) {
    std::string out;
    for (std::size_t i = 0; i < text.sources.size(); ++i) {
        appendField(out, text.sources[i]);
        out += '\t';
        if (text.translations && i < text.translations->size() && (*text.translations)[i])
            appendField(out, *(*text.translations)[i]);
        out += '\t';
        // Sentence numbers start at 1, while indexes start at 0.
        out += std::to_string(i + 1);
        out += "\r\n";
    }
    return out;
}

std::string tmxDocument(const AlignedText& text, std::string_view toolVersion) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument(u"1.0"_s);
    xml.writeDTD(u"<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">"_s);
    xml.writeStartElement(u"tmx"_s);
    xml.writeAttribute(u"version"_s, u"1.4"_s);
    // Attributes written after an empty element belong to it, so header carries everything that
    // follows, up to body.
    xml.writeEmptyElement(u"header"_s);
    xml.writeAttribute(u"creationtool"_s, u"Glossaro"_s);
    xml.writeAttribute(u"creationtoolversion"_s,
                       QString::fromUtf8(toolVersion.data(), static_cast<qsizetype>(toolVersion.size())));
    xml.writeAttribute(u"segtype"_s, u"sentence"_s);
    xml.writeAttribute(u"o-tmf"_s, u"Glossaro"_s);
    xml.writeAttribute(u"adminlang"_s, u"en"_s);
    xml.writeAttribute(u"srclang"_s, u"en"_s);
    xml.writeAttribute(u"datatype"_s, u"plaintext"_s);
    xml.writeStartElement(u"body"_s);
    for (std::size_t i = 0; i < text.sources.size(); ++i) {
        // Untranslated sentences get no translation unit, so tuid values can skip numbers but
        // still match the TSV sentence numbers.
        if (!text.translations || i >= text.translations->size() || !(*text.translations)[i])
            continue;
        xml.writeStartElement(u"tu"_s);
        xml.writeAttribute(u"tuid"_s, QString::number(i + 1));
        // Writes the English variant first, then the Russian one, each as a tuv holding one seg.
        for (const auto& [lang, seg] : {std::pair{u"en"_s, text.sources[i]},
                                        std::pair{u"ru"_s, std::string_view(*(*text.translations)[i])}}) {
            xml.writeStartElement(u"tuv"_s);
            xml.writeAttribute(u"xml:lang"_s, lang);
            xml.writeTextElement(u"seg"_s, xmlText(seg));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // body
    xml.writeEndElement(); // tmx
    xml.writeEndDocument();
    return bytes.toStdString();
}

std::vector<std::string> collectedTranslations(const std::vector<std::optional<std::string>>& translations) {
    // The result is shorter than the input by the number of empty slots, so a line's index is not
    // its sentence number.
    std::vector<std::string> lines;
    for (const std::optional<std::string>& t : translations)
        if (t)
            lines.push_back(*t);
    return lines;
}

} // namespace glossaro
