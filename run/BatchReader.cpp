#include "BatchReader.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::size_t kMostFields = 5;

}  // namespace

BatchReader::BatchReader(std::FILE* input) : input_(input) {}

BatchReader::~BatchReader() { std::free(buffer_); }

bool BatchReader::Next(Entry& entry) {
    for (;;) {
        errno = 0;
        const ssize_t length = getline(&buffer_, &capacity_, input_);
        if (length < 0) {
            if (std::ferror(input_)) error_ = errno != 0 ? errno : EIO;
            return false;
        }
        ++line_;
        std::string_view text(buffer_, static_cast<std::size_t>(length));
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.find_first_not_of(kBlanks) == std::string_view::npos || text.front() == '#') continue;
        entry.line = line_;
        entry.wellFormed = Parse(text, entry);
        return true;
    }
}

bool BatchReader::Parse(std::string_view text, Entry& entry) {
    std::string_view fields[kMostFields];
    std::size_t count = 0;
    for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
         at = text.find_first_not_of(kBlanks, at)) {
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        if (count < kMostFields) fields[count] = text.substr(at, end - at);
        ++count;
        at = end;
    }
    if (count != 4 && count != 5) {
        entry.error = "expected WORD1 OP WORD2 [=] WORD3, found " + std::to_string(count) +
                      (count == 1 ? " field" : " fields");
        return false;
    }
    if (count == 5) {
        if (fields[3] != "=") {
            entry.error = "expected '=' before WORD3";
            return false;
        }
        fields[3] = fields[4];
    }
    return reader_.Read(fields[0], fields[1], fields[2], fields[3], entry.puzzle, entry.error);
}
