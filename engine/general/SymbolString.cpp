/*
 * Stores a byte string inside the object up to 12 symbols and in an owned heap block beyond that.
 * The size alone tells which union member is live, so size_ and the storage must change together.
 * Copies allocate a block of their own; moves take the source's block and leave it empty.
 */
#include "SymbolString.h"

#include <algorithm>
#include <bit>
#include <utility>

std::size_t SymbolString::Capacity(std::size_t size) { return std::max<std::size_t>(16, std::bit_ceil(size)); }

SymbolString::SymbolString(const SymbolString& other) : size_(other.size_) {
    if (other.OnHeap()) heap_ = new std::uint8_t[Capacity(size_)];
    std::copy(other.begin(), other.end(), OnHeap() ? heap_ : inline_);
}

SymbolString::SymbolString(SymbolString&& other) noexcept : size_(other.size_) {
    if (other.OnHeap())
        heap_ = std::exchange(other.heap_, nullptr);
    else
        std::copy(other.begin(), other.end(), inline_);
    // Size 0 counts as inline, so the source's destructor will not free the block taken over.
    other.size_ = 0;
}

SymbolString& SymbolString::operator=(const SymbolString& other) {
    if (this != &other) *this = SymbolString(other);
    return *this;
}

SymbolString& SymbolString::operator=(SymbolString&& other) noexcept {
    if (this == &other) return *this;
    if (OnHeap()) delete[] heap_;
    size_ = other.size_;
    if (other.OnHeap())
        heap_ = std::exchange(other.heap_, nullptr);
    else
        std::copy(other.begin(), other.end(), inline_);
    other.size_ = 0;
    return *this;
}

SymbolString::~SymbolString() {
    if (OnHeap()) delete[] heap_;
}

void SymbolString::push_back(std::uint8_t symbol) {
    const std::size_t size = size_;
    if (size < kInline) {
        inline_[size] = symbol;
    } else if (size == kInline || size == Capacity(size)) {
        // Full: into a block twice as large (the first one past the inline room).
        std::uint8_t* block = new std::uint8_t[Capacity(size + 1)];
        // Copied before heap_ is set, since heap_ overlays inline_. At size 12 the new block holds
        // Capacity(13) = 16, at 16 it holds 32.
        std::copy(begin(), end(), block);
        if (OnHeap()) delete[] heap_;
        heap_ = block;
        heap_[size] = symbol;
    } else {
        heap_[size] = symbol;
    }
    ++size_;
}

bool SymbolString::operator==(const SymbolString& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}
