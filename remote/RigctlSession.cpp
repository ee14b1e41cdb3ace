#include "remote/RigctlSession.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace rigctl {
namespace {

constexpr std::string_view kBlanks = " \t\r";

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "HTTP/1.1", "HTTP/1.0", "HTTP/2.0", "HTTP/2".
bool IsHttpVersion(std::string_view word) {
    constexpr std::string_view kName = "HTTP/";
    if (word.substr(0, kName.size()) != kName) return false;
    word.remove_prefix(kName.size());
    return (word.size() == 1 && IsDigit(word[0])) ||
           (word.size() == 3 && IsDigit(word[0]) && word[1] == '.' && IsDigit(word[2]));
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Methods in any case: HTTP's are upper case, but a page may spell its own.
bool IsHttpMethod(std::string_view word) {
    constexpr std::string_view kMethods[] = {"GET",     "HEAD",  "POST",  "PUT",     "DELETE",
                                             "OPTIONS", "TRACE", "PATCH", "CONNECT", "PRI"};
    return std::any_of(std::begin(kMethods), std::end(kMethods), [word](std::string_view method) {
        return method.size() == word.size() && std::equal(method.begin(), method.end(), word.begin(),
                                                          [](char m, char c) { return m == Upper(c); });
    });
}

// Exactly three words: method, target, version.
bool IsRequestLine(std::string_view line) {
    std::array<std::string_view, 3> words;
    std::size_t count = 0;
    for (std::size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = line.find_first_not_of(kBlanks, at)) {
        if (count == words.size()) return false;
        const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
        words[count++] = line.substr(at, end - at);
        at = end;
    }
    return count == words.size() && IsHttpMethod(words[0]) && IsHttpVersion(words[2]);
}

bool IsHeaderLine(std::string_view line) {
    if (line.empty() || !IsLetter(line[0])) return false;
    const std::size_t colon = std::find_if_not(line.begin(), line.end(),
                                               [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; }) -
                              line.begin();
    if (colon == line.size() || line[colon] != ':') return false;
    return colon + 1 == line.size() || kBlanks.find(line[colon + 1]) != std::string_view::npos;
}

}  // namespace

bool IsHttpLine(std::string_view line) {
    return IsRequestLine(line) || IsHeaderLine(line);
}

void Session::Receive(std::string_view bytes) {
    if (m_ended) return;
    // Answered lines go only now, so answering a write of many lines is linear.
    m_received.erase(0, m_answered);
    m_answered = 0;
    m_received.append(bytes);
}

void Session::End() {
    m_ended = true;
    m_received = std::string();  // what came after the end is never read
    m_answered = 0;
}

std::optional<std::string> Session::AnswerNext(RigTarget& target, RigState& state) {
    if (m_ended) return std::nullopt;
    const std::string_view waiting = std::string_view(m_received).substr(m_answered);
    const std::size_t end = waiting.find('\n');
    if ((end == std::string_view::npos ? waiting.size() : end) > kMaxLineLength) {
        End();
        return "RPRT " + std::to_string(kInvalidParameter) + '\n';
    }
    if (end == std::string_view::npos) return std::nullopt;
    // A copy: the commands run on the target, which may come back with more
    // bytes for this session before they are done.
    const std::string line(waiting.substr(0, end));
    m_answered += end + 1;
    if (IsHttpLine(line)) {
        End();  // a browser's request: nothing it sent runs, and it gets no answer
        return std::nullopt;
    }
    LineAnswer answer = AnswerLine(line, target, state);
    if (answer.quit) End();
    return std::move(answer.text);
}

}  // namespace rigctl
