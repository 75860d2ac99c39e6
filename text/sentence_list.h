#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// The sentences of a text, in one buffer with where each starts and ends. A book of 100,000
// sentences is so two blocks of memory instead of one per sentence, and its split does not
// wait on the allocator for every sentence it finds.
class SentenceList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*m_list)[m_index]; }
        std::string_view operator[](difference_type k) const { return (*m_list)[m_index + std::size_t(k)]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_index;
            return was;
        }
        const_iterator& operator--() {
            --m_index;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator was = *this;
            --m_index;
            return was;
        }
        const_iterator& operator+=(difference_type k) {
            m_index += std::size_t(k);
            return *this;
        }
        const_iterator& operator-=(difference_type k) {
            m_index -= std::size_t(k);
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type k) { return it += k; }
        friend const_iterator operator+(difference_type k, const_iterator it) { return it += k; }
        friend const_iterator operator-(const_iterator it, difference_type k) { return it -= k; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return difference_type(a.m_index) - difference_type(b.m_index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_index == b.m_index;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) {
            return a.m_index != b.m_index;
        }
        friend bool operator<(const const_iterator& a, const const_iterator& b) {
            return a.m_index < b.m_index;
        }
        friend bool operator>(const const_iterator& a, const const_iterator& b) {
            return a.m_index > b.m_index;
        }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) {
            return a.m_index <= b.m_index;
        }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) {
            return a.m_index >= b.m_index;
        }

    private:
        friend class SentenceList;
        const_iterator(const SentenceList* list, std::size_t index) : m_list(list), m_index(index) {}
        const SentenceList* m_list = nullptr;
        std::size_t m_index = 0;
    };

    std::size_t size() const noexcept { return m_spans.size(); }
    bool empty() const noexcept { return m_spans.empty(); }

    std::string_view operator[](std::size_t i) const noexcept {
        const Span& s = m_spans[i];
        return std::string_view(m_text.data() + s.from, s.to - s.from);
    }
    std::string_view back() const noexcept { return (*this)[size() - 1]; }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size()}; }

    void push_back(std::string_view sentence) {
        const std::size_t from = appendText(sentence);
        m_spans.push_back({from, m_text.size()});
    }
    // For a split that copies a whole paragraph in at once and then marks its sentences in
    // it: appendText gives the offset of the bytes appended, addSentence takes a sentence as
    // offsets into the bytes appended so far. Bytes no sentence covers (the blanks between
    // sentences) stay unseen.
    std::size_t appendText(std::string_view bytes) {
        const std::size_t from = m_text.size();
        m_text.append(bytes);
        return from;
    }
    void addSentence(std::size_t from, std::size_t to) { m_spans.push_back({from, to}); }

    // Room for this many more sentences of this many bytes in all.
    void reserve(std::size_t sentences, std::size_t bytes) {
        m_spans.reserve(m_spans.size() + sentences);
        m_text.reserve(m_text.size() + bytes);
    }
    // Empties the list and keeps its room for the next sentences.
    void clear() noexcept {
        m_text.clear();
        m_spans.clear();
    }

    std::vector<std::string> toStrings() const { return std::vector<std::string>(begin(), end()); }

private:
    struct Span {
        std::size_t from, to;
    };
    std::string m_text;
    std::vector<Span> m_spans;
};

} // namespace glossaro
